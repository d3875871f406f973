#include "kits/speech/recording_speech.h"

namespace kits {

void RecordingSpeech::queue(std::string_view text) {
    // The older half goes at once, so a full recording does not shift on every text.
    if (queued_.size() >= max_kept) {
        queued_dropped_ += queued_.size() - max_kept / 2;
        queued_.erase(queued_.begin(), queued_.end() - static_cast<std::ptrdiff_t>(max_kept / 2));
    }
    if (waiting_.size() >= max_kept)
        waiting_.erase(waiting_.begin(), waiting_.end() - static_cast<std::ptrdiff_t>(max_kept / 2));
    queued_.emplace_back(text);
    waiting_.emplace_back(text);
}

void RecordingSpeech::stop() {
    waiting_.clear();
    ++stops_;
}

}  // namespace kits
