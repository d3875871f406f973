#pragma once
// Sound: clips, sources on scene objects, sounds played at a point, and the log of every sound started
// and stopped. The headless engine mixes nothing; tests read the log to know what was heard and the
// desktop front end plays what the log says.
//
// Sounds play on the unscaled clock: a time scale of 0 (the pause screen) does not stop music or shorten
// a click. Pitch is the playback rate, so a clip at pitch 2 ends in half its length.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/math.h"
#include "platform/engine/system.h"

namespace eng {

class Engine;

struct AudioClip {
    std::string name;
    float length = 0;  // seconds at pitch 1

    // From {"length": seconds}; a negative or missing length is an error.
    static std::shared_ptr<const AudioClip> parse(const std::string& name, const Value& v, std::string& error);
    static void describe(RecordBuilder<AudioClip>& r) { r.field("length", &AudioClip::length); }
};

// How a sound is placed in the world; the front end attenuates with it.
struct SoundPlacement {
    Vec3 position;
    float pitch = 1;
    float spatial_blend = 0;  // 0 flat, 1 fully three-dimensional
    float min_distance = 1;   // full volume up to here
    float max_distance = 500; // silent beyond here
};

struct AudioEvent {
    enum class Kind { Started, Stopped } kind = Kind::Started;
    std::string clip;
    std::string object;  // path of the source's object; empty for sounds played at a point
    bool one_shot = false;
    bool loop = false;
    float volume = 1;    // as the game asked, before the listener volume
    SoundPlacement placement;
    double time = 0;     // unscaled clock
};

// Every sound started and stopped, in order. Keeps at most capacity() entries (oldest dropped).
class AudioLog {
public:
    const std::vector<AudioEvent>& events() const { return events_; }
    // How many times clip was started (one-shots included).
    int started_count(const std::string& clip) const;
    void clear() {
        events_.clear();
        dropped_ = 0;
    }
    // Events recorded before the oldest one kept (since the last clear), so readers can count.
    std::size_t dropped() const { return dropped_; }
    std::size_t capacity() const { return capacity_; }
    void set_capacity(std::size_t n);

    void record(AudioEvent e);

private:
    std::vector<AudioEvent> events_;
    std::size_t capacity_ = 5000;
    std::size_t dropped_ = 0;
};

// The engine's sound service: the log and the listener's volume and mute (the game's sound switch).
class AudioSystem : public System {
public:
    AudioLog& log() { return log_; }
    // Clamped to 0..1; NaN is ignored.
    void set_listener_volume(float v);
    bool muted = false;
    // What the front end should play at: volume × listener volume, 0 while muted.
    float heard_volume(float volume) const { return muted ? 0 : volume * volume_; }

private:
    AudioLog log_;
    float volume_ = 1;
};

// The engine's audio system, added on first use.
AudioSystem& audio(Engine& engine);

class AudioSource : public Component {
public:
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    bool play_when_enabled = false;  // music sources start themselves whenever they come to life
    float spatial_blend = 0;
    float min_distance = 1;
    float max_distance = 500;
    // The name of an int preference that switches this source off: while it holds anything but 0,
    // play and play_one_shot start nothing (the menus' sound-effects switch stores 1 for off).
    std::string silent_while_pref;

    float volume() const { return clamp01(volume_); }
    // Clamped to 0..1; NaN is logged and ignored. Sounds already playing keep their volume.
    void set_volume(float v);
    float pitch() const { return pitch_ < 0 ? 0 : (pitch_ > 3 ? 3 : pitch_); }
    // Clamped to 0..3 (0 holds the sound still); NaN is logged and ignored.
    void set_pitch(float p);

    // Plays clip from its start (restarting it if it was playing). No clip, or an inactive or disabled
    // source, is logged and does nothing; a source switched off by its preference does nothing.
    void play();
    // Stops the clip and every one-shot of this source still sounding.
    void stop();
    // The clip (not the one-shots) is sounding: looping, or started less than its length ago.
    bool is_playing() const;
    // Plays a clip once over whatever is playing, at volume (0..1) × the source's volume.
    void play_one_shot(const std::shared_ptr<const AudioClip>& one_shot, float volume_scale = 1);

    void on_created() override;
    void on_enabled() override;
    // A source that goes inactive, is disabled or destroyed falls silent.
    void on_disabled() override;

    static void describe(TypeBuilder<AudioSource>& t);

private:
    struct Voice {
        std::string clip;
        float length = 0;
        float volume = 1;
        double started = 0;
    };
    bool sounding(const Voice& v, bool looping) const;
    bool switched_off() const;
    AudioEvent event(AudioEvent::Kind kind, const std::string& clip_name, float vol, bool one_shot) const;

    float volume_ = 1;
    float pitch_ = 1;
    bool playing_ = false;
    Voice main_;
    std::vector<Voice> one_shots_;
};

// Plays clip once at a world position, as a throw-away source would: volume 0..1, spatial blend 0..1,
// pitch, and the distances over which it fades. A missing clip is logged and ignored.
void play_clip_at_point(Engine& engine, const std::shared_ptr<const AudioClip>& clip, Vec3 position,
                        float volume = 1, float spatial_blend = 1, float pitch = 1, float min_distance = 1,
                        float max_distance = 500);

// Registers AudioSource.
void register_audio_components();

}  // namespace eng
