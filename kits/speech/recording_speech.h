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

    // Each recording keeps the newest texts only, so a long run's memory stays flat.
    static constexpr std::size_t max_kept = 1000;

    // Every text queued, in speaking order, stopped ones included (the newest max_kept).
    const std::vector<std::string>& queued() const { return queued_; }
    // Texts queued before the oldest one kept.
    std::size_t queued_dropped() const { return queued_dropped_; }
    // The texts queued since the last stop: what the device would still say.
    const std::vector<std::string>& waiting() const { return waiting_; }
    int stops() const { return stops_; }

private:
    std::vector<std::string> queued_;
    std::size_t queued_dropped_ = 0;
    std::vector<std::string> waiting_;
    int stops_ = 0;
};

}  // namespace kits
