/*
 * Turns the keys of one script command into checked C++ values, or throws a CommandError whose
 * text names the key at fault. Required keys are fetched through value, which refuses a missing
 * one; text, number, whole and point then check kind and range. choice and the optional readers
 * build on text and number, while flag goes to find directly because it has a fallback. Nothing is
 * remembered between calls, so a handler may read its keys in any order.
 */
#include "app/driver/request.h"

#include <cmath>
#include <cstdio>

namespace app::driver {

namespace {
std::string quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

// Ten significant digits without trailing zeros: a limit of 1e6 prints as 1000000 and float_max as
// 3.402823466e+38.
std::string shortest(double d) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", d);
    return text;
}

// Never returns, so code after a call to it can rely on the value having the expected kind.
[[noreturn]] void wrong_kind(std::string_view key, const char* expected, const eng::Value& got) {
    throw CommandError(quoted(key) + " must be " + expected + ", not " + got.kind_name());
}
}  // namespace

const eng::Value& Request::value(std::string_view key) const {
    const eng::Value* v = find(key);
    if (!v) throw CommandError("missing " + quoted(key));
    return *v;
}

std::string Request::text(std::string_view key, bool allow_empty) const {
    const eng::Value& v = value(key);
    if (!v.is_string()) wrong_kind(key, "a string", v);
    if (!allow_empty && v.as_string().empty()) throw CommandError(quoted(key) + " must not be empty");
    return v.as_string();
}

std::optional<std::string> Request::optional_text(std::string_view key) const {
    // Only an absent key gives nullopt; one that is present but wrong still throws.
    if (!has(key)) return std::nullopt;
    return text(key);
}

std::string Request::choice(std::string_view key, std::initializer_list<std::string_view> names) const {
    std::string got = text(key);
    std::string list;
    for (auto n : names) {
        if (n == got) return got;
        list += (list.empty() ? "" : ", ") + std::string(n);
    }
    throw CommandError(quoted(key) + " must be one of " + list + ", not \"" + got + "\"");
}

double Request::number(std::string_view key, double min, double max) const {
    const eng::Value& v = value(key);
    if (!v.is_number()) wrong_kind(key, "a number", v);
    double d = v.as_double();
    // The isfinite test is needed for NaN, which compares false with both bounds and would
    // otherwise pass.
    if (!std::isfinite(d) || d < min || d > max)
        throw CommandError(quoted(key) + " must be a number from " + shortest(min) + " to " + shortest(max));
    return d;
}

std::optional<double> Request::optional_number(std::string_view key, double min, double max) const {
    if (!has(key)) return std::nullopt;
    return number(key, min, max);
}

long long Request::whole(std::string_view key, long long min, long long max) const {
    const eng::Value& v = value(key);
    if (!v.is_number()) wrong_kind(key, "a whole number", v);
    auto out_of_range = [&] {
        return CommandError(quoted(key) + " must be a whole number from " + std::to_string(min) + " to " +
                            std::to_string(max));
    };
    // Integers are compared as integers, because a double cannot hold every large 64-bit value
    // exactly.
    if (v.is_int()) {
        if (v.as_int() < min || v.as_int() > max) throw out_of_range();
        return v.as_int();
    }
    // Checked as a double first: converting an out-of-range double to an integer is undefined.
    double d = v.as_double();
    // A double with a whole value is accepted: 3.0 gives 3, while 3.5 differs from its floor of 3
    // and is refused.
    if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(min) || d > static_cast<double>(max))
        throw out_of_range();
    return static_cast<long long>(d);
}

bool Request::flag(std::string_view key, bool fallback) const {
    const eng::Value* v = find(key);
    if (!v) return fallback;
    if (!v->is_bool()) wrong_kind(key, "true or false", *v);
    return v->as_bool();
}

eng::Vec2 Request::point(std::string_view key, double limit) const {
    const eng::Value& v = value(key);
    auto fits = [&](const eng::Value& x) { return x.is_number() && std::fabs(x.as_double()) <= limit; };
    // The size is tested before the elements are indexed. NaN fails the limit test too, since it
    // is not <= anything.
    if (!v.is_array() || v.as_array().size() != 2 || !fits(v.as_array()[0]) || !fits(v.as_array()[1]))
        throw CommandError(quoted(key) + " must be [x, y], two numbers from -" + shortest(limit) + " to " + shortest(limit));
    return {static_cast<float>(v.as_array()[0].as_double()), static_cast<float>(v.as_array()[1].as_double())};
}

}  // namespace app::driver
