#pragma once
// Sound out of SDL2: plays what the engine's audio log says was started and stopped (music loops,
// one-shots, clips at a world point fading with distance from the viewer), each at its heard volume,
// and the speech voice's samples after one another. Clips are the WAV files assets/clips/<name>.wav; a
// clip without a readable file is reported once and plays silent. The mixer takes the log's events and
// empties it: on the desktop nothing else reads it.
#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/audio.h"
#include "platform/engine/engine.h"

namespace front {

constexpr int mix_rate = 48000;
constexpr std::size_t max_voices = 48;

class Mixer {
public:
    Mixer(std::string clip_folder, std::function<void(const std::string&)> warn)
        : folder_(std::move(clip_folder)), warn_(std::move(warn)) {}
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Opens the audio output (SDL_AUDIODRIVER picks it: dummy and disk in tests). Without one, error is set
    // and the game runs silent.
    bool open(std::string& error);

    // Starts and stops voices from the audio log and sets every voice's gain for the viewer at listener.
    void update(eng::Engine& engine, eng::Vec3 listener);
    // Mono samples at rate, played after the speech already waiting.
    void queue_speech(const std::vector<short>& samples, int rate);
    void stop_speech();

    // Fills frames of interleaved stereo float samples (the audio callback does this).
    void mix(float* out, int frames);

    // Sample frames mixed with sound in them, by clip name; speech counts as "speech".
    std::map<std::string, long long> heard() const;
    std::size_t voices() const;

private:
    struct Samples {
        std::vector<float> stereo;  // interleaved, at mix_rate
    };
    struct Voice {
        std::shared_ptr<const Samples> samples;
        std::string clip;
        std::string object;
        bool one_shot = false;
        bool loop = false;
        float volume = 1;
        eng::SoundPlacement placement;
        float gain = 0;
        double position = 0;  // in frames
    };
    std::shared_ptr<const Samples> clip(const std::string& name);

    std::string folder_;
    std::function<void(const std::string&)> warn_;
    std::map<std::string, std::shared_ptr<const Samples>> clips_;
    SDL_AudioDeviceID device_ = 0;
    mutable std::mutex mutex_;  // the voices are shared with the audio thread
    std::vector<Voice> voices_;
    std::vector<float> speech_;  // mono at mix_rate, still to play
    std::size_t speech_position_ = 0;
    float speech_gain_ = 1;
    std::map<std::string, long long> heard_;
};

}  // namespace front
