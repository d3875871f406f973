#pragma once
// Sound out of SDL2: plays what the engine's audio log says was started and stopped (music loops,
// one-shots, clips at a world point), and the speech voice's samples after one another.
//
// - Clips are the WAV files assets/clips/<name>.wav, read within the limits of front/clip_file.h and
//   converted to the mixing rate by SDL's stream converter. A clip that is missing or refused is
//   reported once, in one line, and plays silent.
// - A sound placed in the world (spatial blend above 0) fades with its distance from the listener and
//   is panned towards the side it comes from.
// - At most max_voices sound at once. When a new sound finds them all in use, the quietest one-shot
//   gives way (the oldest of equally quiet ones), the new one included; loops (the music, engines) and
//   the speech never give way.
// - A flat loop is music: it ducks under speech and comes back when the voice has finished.
// - The sum passes a limiter with a millisecond of look-ahead, so it never leaves full scale.
// The mixer takes the log's events and empties it: on the desktop nothing else reads it.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "front/clip_file.h"
#include "platform/engine/audio.h"
#include "platform/engine/engine.h"

namespace front {

constexpr std::size_t max_voices = 48;
// Loudest sample the limiter lets out, and how far music ducks under speech.
constexpr float limiter_ceiling = 0.97f;
constexpr float music_under_speech = 0.35f;

// Where the sounds are heard from: the camera's position and its right-hand direction.
struct Listener {
    eng::Vec3 position;
    eng::Vec3 right{1, 0, 0};
};

class Mixer {
public:
    Mixer(std::string clip_folder, std::function<void(const std::string&)> warn);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Opens the audio output (SDL_AUDIODRIVER picks it: dummy and disk in tests). Without one, error is set
    // and the game runs silent.
    bool open(std::string& error);

    // Starts and stops voices from the audio log and sets every voice's gains for the listener.
    void update(eng::Engine& engine, const Listener& listener);
    // Mono samples at rate, played after the speech already waiting.
    void queue_speech(const std::vector<short>& samples, int rate);
    void stop_speech();

    // Fills frames of interleaved stereo float samples (the audio callback does this).
    void mix(float* out, int frames);

    // Sample frames mixed with sound in them, by clip name; speech counts as "speech".
    std::map<std::string, long long> heard() const;
    std::size_t voices() const;
    // Names of the clips sounding now, one entry per voice; music() only the flat loops among them.
    std::vector<std::string> sounding() const;
    std::vector<std::string> music() const;

private:
    struct Voice {
        std::shared_ptr<const ClipSamples> samples;
        std::string clip;
        std::string object;
        bool one_shot = false;
        bool loop = false;
        bool music = false;  // a flat loop
        float volume = 1;
        eng::SoundPlacement placement;
        float left = 0, right = 0;            // gains wanted, set by update
        float mixed_left = 0, mixed_right = 0;  // gains at the end of the last block, ramped towards the wanted
        double position = 0;                  // in frames
        std::uint64_t order = 0;              // start order: lower is older
    };
    std::shared_ptr<const ClipSamples> clip(const std::string& name);
    void set_gains(Voice& v, const eng::AudioSystem* audio, const Listener& listener) const;
    // Makes room for one more voice, or says the new voice itself gives way.
    bool make_room(const Voice& newcomer);
    void mix_voice(Voice& v, float* sum, int frames, float duck_from, float duck_to);
    void limit(float* out, int frames);

    std::string folder_;
    std::function<void(const std::string&)> warn_;
    std::map<std::string, std::shared_ptr<const ClipSamples>> clips_;
    SDL_AudioDeviceID device_ = 0;
    mutable std::mutex mutex_;  // the voices are shared with the audio thread
    std::vector<Voice> voices_;
    std::uint64_t started_ = 0;
    std::vector<float> speech_;  // mono at mix_rate, still to play
    std::size_t speech_position_ = 0;
    float speech_gain_ = 1;
    float duck_ = 1;
    std::map<std::string, long long> heard_;
    bool full_reported_ = false;

    // The limiter's look-ahead: the last frames mixed but not yet let out, and its gain history.
    static constexpr int lookahead = 48;
    std::vector<float> sum_;     // stereo, lookahead + block frames
    std::vector<float> need_;    // gain each frame of sum_ needs
    std::vector<std::size_t> next_low_;  // from each frame, the next that needs less than unity
    std::vector<float> window_;  // ring of the last lookahead gains, averaged into the gain applied
    std::size_t window_at_ = 0;
    float window_sum_ = lookahead;
    float hold_ = 1;
};

}  // namespace front
