#pragma once
// One script command as its handler sees it: typed access to the command's keys. Every accessor that
// finds a key missing or of the wrong kind throws CommandError with a message naming the key, which
// the dispatcher turns into an error answer before anything has been changed.
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/engine/math.h"
#include "platform/engine/value.h"

namespace app::driver {

// The finite float range, for numbers the engine takes as floats.
inline constexpr double float_max = 3.4028234663852886e38;

struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Request {
public:
    explicit Request(const eng::Value& command) : command_(command) {}

    const eng::Value* find(std::string_view key) const { return command_.find(key); }
    bool has(std::string_view key) const { return find(key) != nullptr; }

    // A string; non-empty unless allow_empty.
    std::string text(std::string_view key, bool allow_empty = false) const;
    std::optional<std::string> optional_text(std::string_view key) const;
    // One of the given names.
    std::string choice(std::string_view key, std::initializer_list<std::string_view> names) const;
    // A finite number within [min, max].
    double number(std::string_view key, double min, double max) const;
    std::optional<double> optional_number(std::string_view key, double min, double max) const;
    // A whole number within [min, max].
    long long whole(std::string_view key, long long min, long long max) const;
    bool flag(std::string_view key, bool fallback) const;
    // [x, y], each a finite float of at most limit in size.
    eng::Vec2 point(std::string_view key, double limit = float_max) const;

    // Any value; throws when missing.
    const eng::Value& value(std::string_view key) const;

private:
    const eng::Value& command_;
};

}  // namespace app::driver
