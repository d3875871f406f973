/*
 * Turns requests to play and stop into Started and Stopped events in the audio system's log, and
 * keeps track of what is still sounding. A source has one main voice, which play() restarts, and a
 * list of one-shots that may overlap. Nothing here is told when a voice runs out: that is worked
 * out from the unscaled clock, the voice's length and the pitch. Finished one-shots therefore stay
 * listed until the next play_one_shot() or stop() clears them.
 */
#include <cmath>

#include "platform/engine/audio.h"
#include "platform/engine/engine.h"

namespace eng {

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.name("AudioSource");
    t.field("clip", &AudioSource::clip);
    t.field("loop", &AudioSource::loop);
    t.field("play_when_enabled", &AudioSource::play_when_enabled);
    t.field("volume", &AudioSource::volume_);
    t.field("pitch", &AudioSource::pitch_);
    t.field("spatial_blend", &AudioSource::spatial_blend);
    t.field("min_distance", &AudioSource::min_distance);
    t.field("max_distance", &AudioSource::max_distance);
    t.field("silent_while_pref", &AudioSource::silent_while_pref);
    t.state("playing", &AudioSource::playing_);
    t.state("main_voice", &AudioSource::main_);
    t.state("one_shots", &AudioSource::one_shots_);
    t.op("play", &AudioSource::play);
    t.op("stop", &AudioSource::stop);
}

void AudioSource::set_volume(float v) {
    if (std::isnan(v)) {
        engine().log().warn("AudioSource", object().path(), "volume NaN ignored");
        return;
    }
    volume_ = clamp01(v);
}

void AudioSource::set_pitch(float p) {
    // Both comparisons below are false for NaN, so without this test it would be stored as the
    // pitch.
    if (std::isnan(p)) {
        engine().log().warn("AudioSource", object().path(), "pitch NaN ignored");
        return;
    }
    pitch_ = p < 0 ? 0 : (p > 3 ? 3 : p);
}

// A clip of 2 seconds at pitch 2 is over after 1 second of unscaled time. At pitch 0 the elapsed
// time stays 0, so a clip of any positive length goes on sounding.
bool AudioSource::sounding(const Voice& v, bool looping) const {
    if (looping) return true;
    double elapsed = (engine().clock().unscaled_time - v.started) * pitch();
    return elapsed < v.length;
}

// Position, pitch and the other placement values are those at the moment of the event, not those
// at the voice's start.
AudioEvent AudioSource::event(AudioEvent::Kind kind, const std::string& clip_name, float vol, bool one_shot) const {
    AudioEvent e;
    e.kind = kind;
    e.clip = clip_name;
    e.object = object().path();
    e.one_shot = one_shot;
    e.loop = !one_shot && loop;
    e.volume = vol;
    e.placement = {object().position(), pitch(), clamp01(spatial_blend), min_distance, max_distance};
    e.time = engine().clock().unscaled_time;
    return e;
}

bool AudioSource::switched_off() const {
    return !silent_while_pref.empty() && engine().prefs().get_int(silent_while_pref) != 0;
}

void AudioSource::play() {
    if (switched_off()) return;
    if (!clip) {
        engine().log().warn("AudioSource", object().path(), "play without a clip");
        return;
    }
    if (!is_active_and_enabled()) {
        engine().log().warn("AudioSource", object().path(), "cannot play while inactive or disabled");
        return;
    }
    auto& log = audio(engine()).log();
    // Must come before main_ is overwritten, since the event carries the old voice's clip and
    // volume.
    if (is_playing()) log.record(event(AudioEvent::Kind::Stopped, main_.clip, main_.volume, false));
    main_ = {clip->name, clip->length, volume(), engine().clock().unscaled_time};
    playing_ = true;
    log.record(event(AudioEvent::Kind::Started, main_.clip, main_.volume, false));
}

void AudioSource::stop() {
    // Read before playing_ is cleared, because is_playing() depends on it.
    bool main_sounding = is_playing();
    // One-shots that ended by themselves are dropped first, so they get no Stopped event.
    std::erase_if(one_shots_, [this](const Voice& v) { return !sounding(v, false); });
    playing_ = false;
    if (!main_sounding && one_shots_.empty()) return;
    auto& log = audio(engine()).log();
    if (main_sounding) log.record(event(AudioEvent::Kind::Stopped, main_.clip, main_.volume, false));
    for (auto& v : one_shots_) log.record(event(AudioEvent::Kind::Stopped, v.clip, v.volume, true));
    one_shots_.clear();
}

// playing_ stays true after a clip runs out, so the clock has to be asked as well.
bool AudioSource::is_playing() const { return playing_ && sounding(main_, loop); }

void AudioSource::play_one_shot(const std::shared_ptr<const AudioClip>& one_shot, float volume_scale) {
    if (switched_off()) return;
    if (!one_shot) {
        engine().log().warn("AudioSource", object().path(), "one-shot without a clip");
        return;
    }
    if (!is_active_and_enabled()) {
        engine().log().warn("AudioSource", object().path(), "cannot play while inactive or disabled");
        return;
    }
    // A NaN scale counts as full volume.
    if (std::isnan(volume_scale)) volume_scale = 1;
    std::erase_if(one_shots_, [this](const Voice& v) { return !sounding(v, false); });
    // The scale is limited before it is multiplied: 1.5 on a source at volume 0.5 gives 0.5.
    Voice v{one_shot->name, one_shot->length, clamp01(volume_scale) * volume(), engine().clock().unscaled_time};
    // Recorded before the move below, which may empty v's clip name.
    audio(engine()).log().record(event(AudioEvent::Kind::Started, v.clip, v.volume, true));
    one_shots_.push_back(std::move(v));
}

// The audio system is added here, outside the frame loop's walk over the systems, rather than on the
// first sound, which may come from inside a physics callback.
void AudioSource::on_created() { audio(engine()); }

// Testing clip here keeps a source without one quiet; play() would log a warning.
void AudioSource::on_enabled() {
    if (play_when_enabled && clip) play();
}

void AudioSource::on_disabled() { stop(); }

}  // namespace eng
