#pragma once
// The debug log. Every line is kept (tests and tools read them back) and passed to an optional sink.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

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

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view text) const;  // some line equals text
    void clear() { lines_.clear(); }
    // Keeps at most this many lines (oldest dropped) so a long run cannot grow without bound.
    void set_capacity(std::size_t n) { capacity_ = n; }
    void set_sink(std::function<void(const LogLine&)> sink) { sink_ = std::move(sink); }

private:
    std::vector<LogLine> lines_;
    std::size_t capacity_ = 100000;
    std::function<void(const LogLine&)> sink_;
};

}  // namespace eng
