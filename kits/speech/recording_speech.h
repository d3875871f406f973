#pragma once
// A voice for headless runs and tests: speaks nothing, remembers every text in the order it would be
// spoken.
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_to_speech.h"

namespace kits {

class RecordingSpeech : public TextToSpeech {
public:
    void queue(std::string_view text) override;
    void stop() override;

    // Every text queued, in speaking order, stopped ones included.
    const std::vector<std::string>& queued() const { return queued_; }
    // The texts queued since the last stop: what the device would still say.
    const std::vector<std::string>& waiting() const { return waiting_; }
    int stops() const { return stops_; }

private:
    std::vector<std::string> queued_;
    std::vector<std::string> waiting_;
    int stops_ = 0;
};

}  // namespace kits
