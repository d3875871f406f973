#include "front/speech.h"

#include <espeak-ng/speak_lib.h>

namespace front {

namespace {
// espeak-ng reports synthesised samples through one process-wide callback; the worker thread that
// calls espeak_Synth is the only user, so the buffer it fills can be a thread-local.
thread_local std::vector<short>* synth_target = nullptr;
thread_local const std::atomic<unsigned>* synth_generation = nullptr;
thread_local unsigned synth_started = 0;

// espeak-ng is started once for the process and never shut down: its terminate call can wait forever on
// an internal thread, and a voice may be made again (a new window) later in the same process.
int espeak_rate() {
    static const int rate = [] {
        const int r = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, nullptr, 0);
        return r;
    }();
    return rate;
}

int on_samples(short* samples, int count, espeak_EVENT*) {
    if (synth_generation && synth_generation->load() != synth_started) return 1;  // stopped: abandon this text
    if (samples && count > 0 && synth_target) synth_target->insert(synth_target->end(), samples, samples + count);
    return 0;
}
}  // namespace

EspeakVoice::EspeakVoice(Mixer& mixer, std::function<void(const std::string&)> warn)
    : mixer_(mixer), warn_(std::move(warn)), worker_([this] { run(); }) {}

EspeakVoice::~EspeakVoice() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        ++generation_;
    }
    wake_.notify_all();
    worker_.join();
}

void EspeakVoice::say(std::string text) {
    {
        std::lock_guard lock(mutex_);
        said_.push_back(text);
        waiting_.push_back(std::move(text));
    }
    wake_.notify_all();
}

void EspeakVoice::stop() {
    std::lock_guard lock(mutex_);
    waiting_.clear();
    ++generation_;
}

std::vector<std::string> EspeakVoice::said() const {
    std::lock_guard lock(mutex_);
    return said_;
}

void EspeakVoice::run() {
    const int rate = espeak_rate();
    if (rate <= 0) warn_("front: espeak-ng cannot start (is espeak-ng-data installed?); speech is silent");
    else espeak_SetSynthCallback(on_samples);
    std::vector<short> samples;
    synth_target = &samples;
    for (;;) {
        std::string text;
        unsigned generation = 0;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || !waiting_.empty(); });
            if (quit_) break;
            text = std::move(waiting_.front());
            waiting_.pop_front();
            generation = generation_;
        }
        if (rate <= 0) continue;
        samples.clear();
        synth_started = generation;
        synth_generation = &generation_;
        espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
        std::lock_guard lock(mutex_);
        if (generation == generation_) mixer_.queue_speech(samples, rate);
    }
    synth_target = nullptr;
}

}  // namespace front
