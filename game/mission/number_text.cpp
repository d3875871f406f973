/*
 * Turns floats into text either rounded to tenths or in shortest round-trip form, the first
 * handing non-finite values to the second.
 */
#include "game/mission/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace game {

std::string one_decimal(float value) {
    if (!std::isfinite(value)) return shortest(value);
    // Rounding here decides the halves, not printf: 0.25 becomes 2.5, rounds to 3 and prints as
    // 0.3.
    double tenths = std::round(static_cast<double>(value) * 10.0);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", tenths / 10.0 + 0.0);  // + 0.0: no "-0.0"
    return buf;
}

std::string shortest(float value) {
    char buf[32];
    // to_chars writes no terminating zero, so the string is built from the range up to end.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

}  // namespace game
