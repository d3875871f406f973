#include "platform/engine/log.h"

namespace eng {

void Log::write(LogLevel level, std::string_view text) {
    if (lines_.size() >= capacity_ && !lines_.empty()) lines_.erase(lines_.begin(), lines_.begin() + lines_.size() / 2);
    lines_.push_back({level, std::string(text)});
    if (sink_) sink_(lines_.back());
}

bool Log::contains(std::string_view text) const {
    for (auto& l : lines_)
        if (l.text == text) return true;
    return false;
}

}  // namespace eng
