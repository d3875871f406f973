#include "kits/speech/recording_speech.h"

namespace kits {

void RecordingSpeech::queue(std::string_view text) {
    queued_.emplace_back(text);
    waiting_.emplace_back(text);
}

void RecordingSpeech::stop() {
    waiting_.clear();
    ++stops_;
}

}  // namespace kits
