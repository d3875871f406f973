/*
 * Mixes clips and speech into one stereo stream on SDL's audio thread. update runs on the game's
 * side: it drains the engine's audio log, loads the clips it needs and edits the voice list, and
 * mix later reads those voices, advances them and drops the finished ones. The voices, the speech
 * queue and the heard counts are shared between the two threads and are touched only under mutex_.
 * The clip cache is used by update alone and needs no lock, because each voice holds its own
 * shared pointer to its samples.
 */
#include "front/mixer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/engine/audio.h"

namespace front {

namespace {

// Converts any WAV SDL reads into interleaved stereo floats at the mixing rate.
bool load_wav(const std::string& path, std::vector<float>& out, std::string& error) {
    SDL_AudioSpec wav_format;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav_format, &buffer, &length)) {
        error = SDL_GetError();
        return false;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav_format.format, wav_format.channels, wav_format.freq, AUDIO_F32SYS, 2, mix_rate) < 0) {
        error = SDL_GetError();
        SDL_FreeWAV(buffer);
        return false;
    }
    // SDL converts in place and may need up to len_mult times the input size on the way, so the
    // buffer is sized for that and not for the result.
    std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::copy(buffer, buffer + length, work.begin());
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        error = SDL_GetError();
        return false;
    }
    // len_cvt is filled in by a conversion only; when the file already has the mixing format, the
    // input length is the result.
    const int bytes = cvt.needed ? cvt.len_cvt : static_cast<int>(length);
    out.resize(static_cast<std::size_t>(bytes) / sizeof(float));
    std::copy_n(reinterpret_cast<const float*>(work.data()), out.size(), out.begin());
    return true;
}

void audio_callback(void* user, Uint8* stream, int bytes) {
    // A stereo float frame takes 8 bytes, so a buffer of 8192 bytes is 1024 frames.
    static_cast<Mixer*>(user)->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

// Gain from 0 to 1 by distance. spatial_blend mixes the distance gain with full volume, so at 0
// the clip ignores the listener.
float attenuation(const eng::SoundPlacement& p, eng::Vec3 listener) {
    const float blend = eng::clamp01(p.spatial_blend);
    if (blend <= 0) return 1;
    const float d = eng::distance(p.position, listener);
    const float near = std::max(0.0f, p.min_distance), far = std::max(near, p.max_distance);
    // Inverse distance times a linear fade that reaches 0 at far. With near 1, far 10 and d 4 it
    // is 1/4 * 6/9, about 0.17; at blend 0.5 the result is about 0.58. Equal near and far never
    // reach the division, since the first two cases cover each d.
    const float heard = d <= near ? 1 : (d >= far ? 0 : near > 0 ? std::min(1.0f, near / d) * (far - d) / (far - near) : (far - d) / far);
    return (1 - blend) + blend * heard;
}

}  // namespace

Mixer::~Mixer() {
    // Closing the device ends the callbacks, which use this object, before its members are
    // destroyed.
    if (device_) SDL_CloseAudioDevice(device_);
}

bool Mixer::open(std::string& error) {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        error = std::string("front: no audio output (") + SDL_GetError() + "); the game runs silent";
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = mix_rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = audio_callback;
    want.userdata = this;
    // The last argument allows no changes to the format, so SDL converts for the hardware itself
    // and mix can count on stereo floats at mix_rate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        error = std::string("front: no audio output (") + SDL_GetError() + "); the game runs silent";
        return false;
    }
    // SDL opens devices paused; the callbacks start here.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

std::shared_ptr<const Mixer::Samples> Mixer::clip(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    // The empty slot is stored before the checks, so a name that fails stays cached as null: it
    // warns once and the disk is not tried again.
    auto& slot = clips_[name];
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "..") {
        warn_("front: clip name \"" + name + "\" is not a plain file name; it plays silent");
        return slot;
    }
    const std::string path = folder_ + "/" + name + ".wav";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        warn_("front: clip \"" + name + "\" has no file " + path + "; it plays silent");
        return slot;
    }
    auto s = std::make_shared<Samples>();
    std::string error;
    if (!load_wav(path, s->stereo, error)) {
        warn_("front: clip " + path + " cannot be read (" + error + "); it plays silent");
        return slot;
    }
    slot = std::move(s);
    return slot;
}

void Mixer::update(eng::Engine& engine, eng::Vec3 listener) {
    eng::AudioSystem* audio = engine.system<eng::AudioSystem>();
    std::vector<eng::AudioEvent> events;
    if (audio) {
        events = audio->log().events();
        audio->log().clear();
    }
    // Clip files are read outside the lock, so the audio thread never waits on a disk.
    std::vector<std::shared_ptr<const Samples>> loaded;
    for (auto& e : events) loaded.push_back(e.kind == eng::AudioEvent::Kind::Started ? clip(e.clip) : nullptr);

    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < events.size(); ++i) {
        const eng::AudioEvent& e = events[i];
        if (e.kind == eng::AudioEvent::Kind::Stopped) {
            // one_shot has to match too, so stopping a source's clip leaves one-shots of the same
            // clip and object playing.
            std::erase_if(voices_, [&](const Voice& v) { return v.clip == e.clip && v.object == e.object && v.one_shot == e.one_shot; });
            continue;
        }
        if (!e.one_shot && !e.object.empty())  // a source's clip started again replaces the one playing
            std::erase_if(voices_, [&](const Voice& v) { return !v.one_shot && v.object == e.object && v.clip == e.clip; });
        if (!loaded[i]) continue;
        // Gain starts at 0 and is set by the loop below under the same lock, so the audio thread
        // never mixes the voice before it has its real gain.
        voices_.push_back({loaded[i], e.clip, e.object, e.one_shot, e.loop, e.volume, e.placement, 0, 0});
        // A burst of shots must not grow the mix without bound: the oldest one-shot makes room.
        if (voices_.size() > max_voices)
            if (auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.one_shot; });
                oldest != voices_.end())
                voices_.erase(oldest);
    }
    // Gains are recomputed for old voices as well as new ones, so a moving listener or a changed
    // volume setting is heard without a new event.
    for (Voice& v : voices_)
        v.gain = (audio ? audio->heard_volume(v.volume) : v.volume) * attenuation(v.placement, listener);
    speech_gain_ = audio ? audio->heard_volume(1) : 1;
}

void Mixer::queue_speech(const std::vector<short>& samples, int rate) {
    if (samples.empty() || rate <= 0) return;
    // Resampled before the lock is taken, to keep the audio thread's wait short. 160 samples at
    // 16000 become 480.
    std::vector<float> resampled(static_cast<std::size_t>(static_cast<double>(samples.size()) * mix_rate / rate));
    for (std::size_t i = 0; i < resampled.size(); ++i) {
        // Takes the source sample at or before the wanted time, without interpolation: from 16000,
        // output 5 falls at 1.67 and reads sample 1. The min keeps rounding from passing the last
        // sample.
        const std::size_t from = std::min(samples.size() - 1, static_cast<std::size_t>(static_cast<double>(i) * rate / mix_rate));
        resampled[i] = static_cast<float>(samples[from]) / 32768.0f;
    }
    std::lock_guard lock(mutex_);
    // Drops what has been played, so the queue does not grow with each phrase; the read position
    // must go back to 0 along with it.
    if (speech_position_ > 0) {
        speech_.erase(speech_.begin(), speech_.begin() + static_cast<std::ptrdiff_t>(speech_position_));
        speech_position_ = 0;
    }
    speech_.insert(speech_.end(), resampled.begin(), resampled.end());
}

void Mixer::stop_speech() {
    std::lock_guard lock(mutex_);
    speech_.clear();
    speech_position_ = 0;
}

void Mixer::mix(float* out, int frames) {
    std::fill(out, out + 2 * frames, 0.0f);
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        const auto& s = v.samples->stereo;
        const std::size_t length = s.size() / 2;
        // An empty clip has no frame to read, and a loop of it would take fmod by zero below.
        if (length == 0) continue;
        const double step = std::clamp(v.placement.pitch, 0.0f, 3.0f);
        bool sounded = false;
        for (int f = 0; f < frames; ++f) {
            auto at = static_cast<std::size_t>(v.position);
            if (at >= length) {
                if (!v.loop) break;
                // The fraction is kept across the loop point: with 100 frames, position 100.5 goes
                // on at 0.5, so pitched loops do not drift.
                v.position = std::fmod(v.position, static_cast<double>(length));
                at = static_cast<std::size_t>(v.position);
            }
            out[2 * f] += s[2 * at] * v.gain;
            out[2 * f + 1] += s[2 * at + 1] * v.gain;
            sounded = sounded || (v.gain > 0 && (s[2 * at] != 0 || s[2 * at + 1] != 0));
            v.position += step;
        }
        // Counts the whole block once one audible frame was in it; silent samples or zero gain add
        // nothing.
        if (sounded) heard_[v.clip] += frames;
    }
    // Runs after mixing, so a clip's last frames are heard before its voice goes.
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= static_cast<double>(v.samples->stereo.size() / 2); });
    bool spoke = false;
    for (int f = 0; f < frames && speech_position_ < speech_.size(); ++f) {
        const float x = speech_[speech_position_++] * speech_gain_;
        out[2 * f] += x;
        out[2 * f + 1] += x;
        spoke = spoke || x != 0;
    }
    if (spoke) heard_["speech"] += frames;
    // Voices are summed at full scale, so only the final sum is limited to the output range.
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

std::map<std::string, long long> Mixer::heard() const {
    std::lock_guard lock(mutex_);
    return heard_;
}

std::size_t Mixer::voices() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

}  // namespace front
