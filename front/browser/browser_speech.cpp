#include "front/browser/browser_speech.h"

#include <emscripten.h>

namespace front {

namespace {
// The game runs on the page's main thread, where speechSynthesis lives.
EM_JS(void, web_speak, (const char* text), {
    if (typeof speechSynthesis === 'undefined' || typeof SpeechSynthesisUtterance === 'undefined') return;
    speechSynthesis.speak(new SpeechSynthesisUtterance(UTF8ToString(text)));
});
EM_JS(void, web_speech_cancel, (), {
    if (typeof speechSynthesis !== 'undefined') speechSynthesis.cancel();
});
}  // namespace

void BrowserVoice::say(std::string text) {
    web_speak(text.c_str());
    said_.push_back(std::move(text));
}

void BrowserVoice::stop() { web_speech_cancel(); }

}  // namespace front
