#pragma once
// The device's text-to-speech voice. The game reaches it as an engine service,
// engine.system<kits::TextToSpeech>(); with none installed nothing is spoken. Voice, language and
// start-up belong to the implementation (a recording one for headless runs, the desktop's own voice).
#include <string_view>

#include "platform/engine/system.h"

namespace kits {

class TextToSpeech : public eng::System {
public:
    // Speaks text once whatever is being spoken, or already waiting, has been said; never interrupts.
    virtual void queue(std::string_view text) = 0;
    // Falls silent at once and drops every text still waiting.
    virtual void stop() = 0;
};

}  // namespace kits
