#pragma once
// The browser's text-to-speech voice: the page's Web Speech API (speechSynthesis), which queues each
// text after what it is saying. A browser without it takes the texts (and lists them) in silence.
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_to_speech.h"

namespace front {

class BrowserVoice {
public:
    void say(std::string text);
    // Drops what waits and silences what plays.
    void stop();
    // Texts taken, in order.
    const std::vector<std::string>& said() const { return said_; }

private:
    std::vector<std::string> said_;
};

// The engine service the game speaks through, forwarding to the voice.
class BrowserSpeech : public kits::TextToSpeech {
public:
    explicit BrowserSpeech(BrowserVoice& voice) : voice_(voice) {}
    void queue(std::string_view text) override { voice_.say(std::string(text)); }
    void stop() override { voice_.stop(); }

private:
    BrowserVoice& voice_;
};

}  // namespace front
