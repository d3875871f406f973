#pragma once
// The debug log. Every line is kept (tests and tools read them back) and passed to an optional sink.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct LifeToken;

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    // The one form of a warning about a scene object, with the prefix of the subsystem or component kind
    // that speaks: <prefix> on "<path>": <reason>. An empty path leaves out the on-part.
    void warn(std::string_view prefix, std::string_view path, std::string_view reason);
    // The same, said once per speaker and reason however often it recurs (a part hit every frame, an
    // animator asked every frame for a missing parameter). The speaker is the component or object whose
    // life token is given; another speaker, or this one after it is gone, says it again. Returns whether
    // the line was written. Components call it through Component::warn_once.
    bool warn_once(const std::shared_ptr<LifeToken>& speaker, std::string_view prefix, std::string_view path,
                   std::string_view reason);

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view text) const;  // some line equals text
    void clear() { lines_.clear(); }
    // Keeps at most this many lines (oldest dropped) so a long run cannot grow without bound.
    void set_capacity(std::size_t n) { capacity_ = n; }
    void set_sink(std::function<void(const LogLine&)> sink) { sink_ = std::move(sink); }

private:
    std::vector<LogLine> lines_;
    std::size_t capacity_ = 10000;
    std::function<void(const LogLine&)> sink_;
    // What each speaker has said. Weak keys: a dead speaker's entry is pruned, and its address cannot be
    // taken by a new speaker while the entry holds it.
    std::map<std::weak_ptr<LifeToken>, std::set<std::string, std::less<>>, std::owner_less<>> said_;
    std::size_t prune_at_ = 64;
};

}  // namespace eng
