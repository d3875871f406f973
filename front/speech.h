#pragma once
// The desktop's text-to-speech voice: espeak-ng, on a worker thread of its own, speaks each queued text
// in turn into the mixer's speech line. Without espeak-ng's voice data the texts are still taken (and
// listed) but nothing is heard, and the reason is reported once.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "front/mixer.h"
#include "platform/text_to_speech.h"

namespace front {

class EspeakVoice {
public:
    EspeakVoice(Mixer& mixer, std::function<void(const std::string&)> warn);
    ~EspeakVoice();
    EspeakVoice(const EspeakVoice&) = delete;
    EspeakVoice& operator=(const EspeakVoice&) = delete;

    void say(std::string text);
    // Drops what waits and silences what plays.
    void stop();
    // Texts taken, in order.
    std::vector<std::string> said() const;

private:
    void run();

    Mixer& mixer_;
    std::function<void(const std::string&)> warn_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> waiting_;
    std::vector<std::string> said_;
    bool quit_ = false;
    std::atomic<unsigned> generation_{0};  // bumped by stop(), so a text being synthesised is dropped
    std::thread worker_;
};

// The engine service the game speaks through, forwarding to the voice.
class DesktopSpeech : public kits::TextToSpeech {
public:
    explicit DesktopSpeech(EspeakVoice& voice, Mixer& mixer) : voice_(voice), mixer_(mixer) {}
    void queue(std::string_view text) override { voice_.say(std::string(text)); }
    void stop() override {
        voice_.stop();
        mixer_.stop_speech();
    }

private:
    EspeakVoice& voice_;
    Mixer& mixer_;
};

}  // namespace front
