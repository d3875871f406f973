/*
 * Keeps a bounded list of recent lines, hands each new one to the sink if there is one, and lets
 * warn_once hold back a warning its speaker has already given.
 */
#include "platform/engine/log.h"

#include <algorithm>

#include "platform/engine/ref.h"

namespace eng {

void Log::write(LogLevel level, std::string_view text) {
    // Drops the older half at once: with a capacity of 100, the 101st line first removes 50.
    if (lines_.size() >= capacity_ && !lines_.empty()) lines_.erase(lines_.begin(), lines_.begin() + lines_.size() / 2);
    lines_.push_back({level, std::string(text)});
    if (sink_) sink_(lines_.back());
}

void Log::warn(std::string_view prefix, std::string_view path, std::string_view reason) {
    std::string text(prefix);
    if (!path.empty()) text.append(" on \"").append(path).append("\"");
    text.append(": ").append(reason);
    write(LogLevel::Warning, text);
}

bool Log::warn_once(const std::shared_ptr<LifeToken>& speaker, std::string_view prefix, std::string_view path,
                    std::string_view reason) {
    // Entries of dead speakers are swept out only at this size. The limit then becomes twice what
    // is left, at least 64, so sweeps stay rare.
    if (said_.size() >= prune_at_) {
        std::erase_if(said_, [](const auto& entry) {
            auto token = entry.first.lock();
            return !token || !token->alive;
        });
        prune_at_ = std::max<std::size_t>(64, said_.size() * 2);
    }
    auto& reasons = said_[speaker];
    if (reasons.contains(reason)) return false;
    reasons.emplace(reason);
    warn(prefix, path, reason);
    return true;
}

bool Log::contains(std::string_view text) const {
    // Compares whole lines; part of a line does not match.
    for (auto& l : lines_)
        if (l.text == text) return true;
    return false;
}

}  // namespace eng
