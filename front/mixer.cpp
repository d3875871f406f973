/*
 * Turns the engine's audio log into voices and mixes them with queued speech into the stereo
 * blocks SDL's audio thread asks for. update loads clips, starts and stops voices and sets the
 * gains they should reach; the callback runs mix, which ramps the voices to those gains, adds the
 * speech and sends the sum through the limiter. Both sides share the voice list, the speech queue
 * and the heard counts under one mutex. Resampling, like the reading of clips, is done before that
 * mutex is taken.
 */
#include "front/mixer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/engine/audio.h"

namespace front {

namespace {

void audio_callback(void* user, Uint8* stream, int bytes) {
    static_cast<Mixer*>(user)->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

// Falls from 1 at the near distance to 0 at the far one, as near / d times a straight line down to
// 0. With near 2 and far 10, a distance of 4 gives 0.5 * 6 / 8 = 0.375. A near of 0 leaves just
// the straight line. When far equals near, the two early returns cover every distance, so nothing
// is divided by 0.
float attenuation(const eng::SoundPlacement& p, float d) {
    const float near = std::max(0.0f, p.min_distance), far = std::max(near, p.max_distance);
    if (d <= near) return 1;
    if (d >= far) return 0;
    return near > 0 ? std::min(1.0f, near / d) * (far - d) / (far - near) : (far - d) / far;
}

constexpr float pi = 3.14159265f;
// Seconds for the music to duck under speech and to come back.
constexpr float duck_attack = 0.08f, duck_release = 0.6f;
// The limiter's gain recovers with this time constant once a peak has passed.
constexpr float limiter_release = 0.15f;

}  // namespace

// The gain window starts full of ones, which matches window_sum_ starting at lookahead: the first
// frames pass at unity gain.
Mixer::Mixer(std::string clip_folder, std::function<void(const std::string&)> warn)
    : folder_(std::move(clip_folder)), warn_(std::move(warn)), window_(lookahead, 1.0f) {}

// Closing the device ends the callback before the members it uses are destroyed.
Mixer::~Mixer() {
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
    // With no changes allowed (the last 0), SDL converts from the wanted format itself, so mix can
    // rely on stereo floats at mix_rate without a look at have.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        error = std::string("front: no audio output (") + SDL_GetError() + "); the game runs silent";
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

std::shared_ptr<const ClipSamples> Mixer::clip(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    // The slot is made before the checks, so a refused name stays in the map as a null pointer: it
    // is neither looked for on disk nor warned about again. clips_ has no lock; update calls this
    // before it takes the mutex.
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
    auto s = std::make_shared<ClipSamples>();
    std::string error;
    if (!load_clip(path, *s, error)) {
        warn_("front: clip " + path + " " + error + "; it plays silent");
        return slot;
    }
    slot = std::move(s);
    return slot;
}

void Mixer::set_gains(Voice& v, const eng::AudioSystem* audio, const Listener& listener) const {
    const float heard = audio ? audio->heard_volume(v.volume) : v.volume;
    const float blend = eng::clamp01(v.placement.spatial_blend);
    float gain = heard, pan = 0;
    if (blend > 0) {
        const eng::Vec3 to = v.placement.position - listener.position;
        const float d = to.length();
        gain *= (1 - blend) + blend * attenuation(v.placement, d);
        // Never wholly in one ear: a sound beside the listener still reaches the other one a little.
        if (d > 1e-3f) pan = 0.8f * blend * std::clamp(eng::dot(to, listener.right) / d, -1.0f, 1.0f);
    }
    // Equal power across the field, unity in the middle.
    const float angle = (pan + 1) * pi / 4;
    // At pan 0 both factors are 1. At the widest pan, 0.8, the far ear gets about 0.22 and the
    // near one 1.40, so a gain above 1 is possible here and is left to the limiter.
    v.left = gain * std::sqrt(2.0f) * std::cos(angle);
    v.right = gain * std::sqrt(2.0f) * std::sin(angle);
}

// Called with mutex_ held and the newcomer's gains already set, since loudness decides who gives
// way. The warning goes out under that lock too, so warn_ must not call back into the mixer's
// locking methods.
bool Mixer::make_room(const Voice& newcomer) {
    if (voices_.size() < max_voices) return true;
    auto loudness = [](const Voice& v) { return std::max(v.left, v.right); };
    auto victim = voices_.end();
    for (auto it = voices_.begin(); it != voices_.end(); ++it) {
        if (it->loop) continue;
        if (victim == voices_.end() || loudness(*it) < loudness(*victim) - 1e-4f ||
            (std::fabs(loudness(*it) - loudness(*victim)) <= 1e-4f && it->order < victim->order))
            victim = it;
    }
    // A one-shot quieter than every one playing is itself the one that gives way.
    const bool newcomer_gives_way = !newcomer.loop && victim != voices_.end() && loudness(newcomer) < loudness(*victim) - 1e-4f;
    if (!full_reported_) {
        full_reported_ = true;
        warn_("front: all " + std::to_string(max_voices) + " voices in use; the quietest one-shots give way");
    }
    // With nothing but loops playing there is no victim, and the newcomer is dropped even when it
    // is a loop itself.
    if (victim == voices_.end() || newcomer_gives_way) return false;
    voices_.erase(victim);
    return true;
}

void Mixer::update(eng::Engine& engine, const Listener& listener) {
    eng::AudioSystem* audio = engine.system<eng::AudioSystem>();
    std::vector<eng::AudioEvent> events;
    if (audio) {
        events = audio->log().events();
        audio->log().clear();
    }
    // Clip files are read outside the lock, so the audio thread never waits on a disk.
    std::vector<std::shared_ptr<const ClipSamples>> loaded;
    loaded.reserve(events.size());
    for (auto& e : events) loaded.push_back(e.kind == eng::AudioEvent::Kind::Started ? clip(e.clip) : nullptr);

    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < events.size(); ++i) {
        const eng::AudioEvent& e = events[i];
        if (e.kind == eng::AudioEvent::Kind::Stopped) {
            std::erase_if(voices_, [&](const Voice& v) { return v.clip == e.clip && v.object == e.object && v.one_shot == e.one_shot; });
            continue;
        }
        if (!e.one_shot && !e.object.empty())  // a source's clip started again replaces the one playing
            std::erase_if(voices_, [&](const Voice& v) { return !v.one_shot && v.object == e.object && v.clip == e.clip; });
        // A silent or empty clip takes no voice. mix_voice relies on this, since it wraps loops by
        // the clip's length.
        if (!loaded[i] || loaded[i]->frames() == 0) continue;
        Voice v;
        v.samples = loaded[i];
        v.clip = e.clip;
        v.object = e.object;
        v.one_shot = e.one_shot;
        v.loop = e.loop;
        v.music = e.loop && e.placement.spatial_blend <= 0;
        v.volume = e.volume;
        v.placement = e.placement;
        v.order = started_++;
        set_gains(v, audio, listener);
        // A sound starts at its own level rather than fading in from silence.
        v.mixed_left = v.left;
        v.mixed_right = v.right;
        if (make_room(v)) voices_.push_back(std::move(v));
    }
    for (Voice& v : voices_) set_gains(v, audio, listener);
    speech_gain_ = audio ? audio->heard_volume(1) : 1;
}

void Mixer::queue_speech(const std::vector<short>& samples, int rate) {
    if (samples.empty()) return;
    std::vector<float> resampled;
    std::string error;
    if (!resample_mono(samples.data(), samples.size(), rate, resampled, error)) {
        warn_("front: speech at " + error + " cannot be played: it is left out");
        return;
    }
    std::lock_guard lock(mutex_);
    // Samples already played are dropped here, not in the callback, which just moves the position
    // on. Erasing and resetting go together so that the position still points at the next unplayed
    // sample.
    if (speech_position_ > 0) {
        speech_.erase(speech_.begin(), speech_.begin() + static_cast<std::ptrdiff_t>(speech_position_));
        speech_position_ = 0;
    }
    speech_.insert(speech_.end(), resampled.begin(), resampled.end());
}

void Mixer::stop_speech() {
    std::lock_guard lock(mutex_);
    speech_.clear();
    // A position left behind would make queue_speech erase samples the emptied queue no longer
    // has.
    speech_position_ = 0;
}

// Adds one voice to the block, reading its clip in steps of pitch frames. The block is split into
// runs that stop at the clip's end, so a short loop can go round several times in it.
void Mixer::mix_voice(Voice& v, float* sum, int frames, float duck_from, float duck_to) {
    const ClipSamples& clip = *v.samples;
    const float* s = clip.samples.data();
    const std::size_t length = clip.frames();
    const bool stereo = clip.channels == 2;
    const double step = std::clamp(v.placement.pitch, 0.0f, 3.0f);
    // Gains ramp over the block from where the last one left them, so a moving sound does not click.
    const float inv = 1.0f / static_cast<float>(frames);
    // Ducking goes into both ends of the ramp, for music alone. mixed_left and mixed_right are
    // stored without it below, because the next block multiplies them by its own duck_from, which
    // equals this block's duck_to.
    const float l0 = v.mixed_left * (v.music ? duck_from : 1), r0 = v.mixed_right * (v.music ? duck_from : 1);
    const float l1 = v.left * (v.music ? duck_to : 1), r1 = v.right * (v.music ? duck_to : 1);
    const float dl = (l1 - l0) * inv, dr = (r1 - r0) * inv;
    float level = 0;
    double pos = v.position;
    int f = 0;
    while (f < frames) {
        if (pos >= static_cast<double>(length)) {
            if (!v.loop) break;
            // The remainder keeps the fraction: position 1000.5 in a clip of 1000 frames goes on
            // at 0.5.
            pos = std::fmod(pos, static_cast<double>(length));
        }
        // Frames until the clip's end at this step, so the inner loop needs no bounds test.
        const double left_in_clip = (static_cast<double>(length) - pos) / (step > 0 ? step : 1e-9);
        // Rounding up counts the last partial step: 10 frames left at step 1.5 give 6.67, so 7
        // reads at offsets 0 to 9. The minimum is taken as a double, so the huge count that step 0
        // gives is cut down before it becomes an int.
        const int run = static_cast<int>(std::min<double>(frames - f, std::ceil(left_in_clip)));
        if (step == 1.0 && pos == std::floor(pos)) {
            const std::size_t at = static_cast<std::size_t>(pos);
            for (int k = 0; k < run; ++k) {
                const float gl = l0 + dl * static_cast<float>(f + k), gr = r0 + dr * static_cast<float>(f + k);
                const float a = stereo ? s[2 * (at + k)] : s[at + k];
                const float b = stereo ? s[2 * (at + k) + 1] : a;
                sum[2 * (f + k)] += a * gl;
                sum[2 * (f + k) + 1] += b * gr;
                level += std::fabs(a) + std::fabs(b);
            }
            pos += run;
        } else {
            for (int k = 0; k < run; ++k) {
                const std::size_t at = static_cast<std::size_t>(pos);
                // In a loop the last frame blends into the first; a one-shot has nothing after it
                // and repeats its last frame.
                const std::size_t next = at + 1 < length ? at + 1 : (v.loop ? 0 : at);
                const float t = static_cast<float>(pos - static_cast<double>(at));
                const float gl = l0 + dl * static_cast<float>(f + k), gr = r0 + dr * static_cast<float>(f + k);
                float a, b;
                if (stereo) {
                    a = s[2 * at] + (s[2 * next] - s[2 * at]) * t;
                    b = s[2 * at + 1] + (s[2 * next + 1] - s[2 * at + 1]) * t;
                } else {
                    a = b = s[at] + (s[next] - s[at]) * t;
                }
                sum[2 * (f + k)] += a * gl;
                sum[2 * (f + k) + 1] += b * gr;
                level += std::fabs(a) + std::fabs(b);
                pos += step;
            }
        }
        f += run;
        if (run == 0) break;
    }
    v.position = pos;
    v.mixed_left = v.left;
    v.mixed_right = v.right;
    // The whole block counts, even when the clip ended inside it. Silent samples or wanted gains
    // of zero do not count.
    if (level > 0 && (v.left > 0 || v.right > 0)) heard_[v.clip] += frames;
}

// Lets out the first frames of sum_ and keeps the last lookahead ones for the next block, so the
// output runs 48 frames behind the voices. need_ holds the gain each frame requires: a peak of
// 1.94 needs 0.97 / 1.94 = 0.5.
void Mixer::limit(float* out, int frames) {
    const std::size_t total = static_cast<std::size_t>(lookahead + frames);
    need_.resize(total);
    for (std::size_t i = 0; i < total; ++i) {
        float& a = sum_[2 * i];
        float& b = sum_[2 * i + 1];
        if (!std::isfinite(a)) a = 0;  // a damaged float clip must not poison the mix
        if (!std::isfinite(b)) b = 0;
        const float peak = std::max(std::fabs(a), std::fabs(b));
        need_[i] = peak > limiter_ceiling ? limiter_ceiling / peak : 1.0f;
    }
    // Where the next frame that needs less than unity gain is, so quiet stretches skip the search.
    next_low_.resize(total + 1);
    next_low_[total] = total;
    // Filled from the back: an entry points at its own frame or takes its successor's answer, and
    // total means there is none.
    for (std::size_t i = total; i-- > 0;) next_low_[i] = need_[i] < 1 ? i : next_low_[i + 1];
    // The share of the gap to unity regained per frame; after limiter_release seconds about 37
    // percent of the gap is left.
    const float release = 1 - std::exp(-1.0f / (limiter_release * mix_rate));
    for (int i = 0; i < frames; ++i) {
        // The least gain any frame of the next millisecond needs...
        float m = 1;
        if (next_low_[static_cast<std::size_t>(i)] < static_cast<std::size_t>(i + lookahead))
            for (int k = 0; k < lookahead; ++k) m = std::min(m, need_[static_cast<std::size_t>(i + k)]);
        // ...held and let go slowly, then averaged over the millisecond: every frame in the average
        // saw this frame's peak coming, so the gain applied is never above what it needs.
        hold_ = std::min(m, hold_ + (1 - hold_) * release);
        // The oldest gain leaves the sum as the newest enters. When hold_ drops from 1 to 0.5, the
        // average falls by 0.5 / 48 a frame and reaches 0.5 after 48 frames, just as the peak that
        // caused the drop is let out.
        window_sum_ += hold_ - window_[window_at_];
        window_[window_at_] = hold_;
        window_at_ = (window_at_ + 1) % lookahead;
        const float gain = std::min(1.0f, window_sum_ / lookahead);
        out[2 * i] = std::clamp(sum_[2 * static_cast<std::size_t>(i)] * gain, -1.0f, 1.0f);
        out[2 * i + 1] = std::clamp(sum_[2 * static_cast<std::size_t>(i) + 1] * gain, -1.0f, 1.0f);
    }
    // The window's running sum drifts with rounding; start it afresh each block.
    window_sum_ = 0;
    for (float g : window_) window_sum_ += g;
    // The frames move towards the front, so a forward copy stays correct even when a short block
    // makes the ranges overlap.
    std::copy(sum_.begin() + 2 * frames, sum_.begin() + 2 * static_cast<std::ptrdiff_t>(total), sum_.begin());
}

void Mixer::mix(float* out, int frames) {
    if (frames <= 0) return;
    const std::size_t total = static_cast<std::size_t>(lookahead + frames);
    std::lock_guard lock(mutex_);
    sum_.resize(2 * total, 0.0f);  // the first lookahead frames are the ones carried from the last block
    float* fresh = sum_.data() + 2 * lookahead;
    std::fill(fresh, fresh + 2 * frames, 0.0f);

    const bool speaking = speech_position_ < speech_.size();
    const float duck_to_target = speaking ? music_under_speech : 1.0f;
    const float seconds = static_cast<float>(frames) / mix_rate;
    // A straight ramp: a block of 0.02 s lowers the music by 0.65 * 0.02 / 0.08 = 0.1625 while
    // speech plays, and raises it by about 0.022 afterwards.
    const float duck_step = seconds * (1 - music_under_speech) / (speaking ? duck_attack : duck_release);
    const float duck_from = duck_;
    duck_ = duck_ > duck_to_target ? std::max(duck_to_target, duck_ - duck_step) : std::min(duck_to_target, duck_ + duck_step);

    for (Voice& v : voices_) mix_voice(v, fresh, frames, duck_from, duck_);
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= static_cast<double>(v.samples->frames()); });

    bool spoke = false;
    for (int f = 0; f < frames && speech_position_ < speech_.size(); ++f) {
        const float x = speech_[speech_position_++] * speech_gain_;
        fresh[2 * f] += x;
        fresh[2 * f + 1] += x;
        spoke = spoke || x != 0;
    }
    if (spoke) heard_["speech"] += frames;
    limit(out, frames);
}

std::map<std::string, long long> Mixer::heard() const {
    std::lock_guard lock(mutex_);
    return heard_;
}

std::size_t Mixer::voices() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

std::vector<std::string> Mixer::music() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const Voice& v : voices_)
        if (v.music) names.push_back(v.clip);
    return names;
}

std::vector<std::string> Mixer::sounding() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const Voice& v : voices_) names.push_back(v.clip);
    return names;
}

}  // namespace front
