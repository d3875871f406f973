#include "platform/engine/number_text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace eng {

namespace {

// value == mantissa * 10^exponent; the mantissa has no trailing zeros.
struct Decimal {
    long long mantissa = 0;
    int exponent = 0;
};

float read_float(long long mantissa, int exponent) {
    char text[48];
    std::snprintf(text, sizeof text, "%llde%d", mantissa, exponent);
    return std::strtof(text, nullptr);
}

// The fewest significant digits that read back as value (finite, above zero); of several that long, the
// closest to value, the even one on a tie. printf rounds correctly to p digits (ties to even), which is
// that choice whenever it reads back; near a power of two the interval that reads back is lopsided, and
// then the neighbour on value's other side may read back where the rounded digits do not.
Decimal shortest_decimal(float value) {
    for (int digits = 1; digits <= 9; ++digits) {
        char text[48];
        std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(value));
        long long rounded = 0;
        const char* c = text;
        for (; *c && *c != 'e'; ++c)
            if (*c >= '0' && *c <= '9') rounded = rounded * 10 + (*c - '0');
        const int exponent = std::atoi(c + 1) - (digits - 1);
        for (long long mantissa : {rounded, rounded - 1, rounded + 1}) {
            if (mantissa <= 0 || read_float(mantissa, exponent) != value) continue;
            Decimal best{mantissa, exponent};
            while (best.mantissa % 10 == 0) {
                best.mantissa /= 10;
                ++best.exponent;
            }
            return best;
        }
    }
    return {0, 0};  // not reached: nine digits always read back
}

template <class T>
bool parse(std::string_view text, T& out, T (*convert)(const char*, char**)) {
    if (text.empty() || text.size() > 512) return false;
    const char first = text.front();
    if (first == '+' || std::strchr(" \t\n\v\f\r", first)) return false;
    std::string copy(text);
    if (copy.find_first_of("xX") != std::string::npos) return false;  // strtod would read hexadecimal
    errno = 0;
    char* end = nullptr;
    const T value = convert(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE) return false;
    out = value;
    return true;
}

}  // namespace

std::string shortest_text(float value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isinf(value)) return sign + "inf";
    if (value == 0) return sign + "0";
    const Decimal d = shortest_decimal(std::fabs(value));
    const std::string digits = std::to_string(d.mantissa);
    const int n = static_cast<int>(digits.size());
    const int point = d.exponent + n - 1;  // the power of ten of the first digit

    // A whole number in fixed notation is written exactly: as many characters as the shortest digits padded
    // with zeros, and the closest to value.
    std::string fixed;
    if (d.exponent > 0) {
        char whole[48];
        std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(std::fabs(value)));
        fixed = whole;
    } else if (d.exponent == 0) fixed = digits;
    else if (point >= 0) fixed = digits.substr(0, static_cast<std::size_t>(point + 1)) + "." + digits.substr(static_cast<std::size_t>(point + 1));
    else fixed = "0." + std::string(static_cast<std::size_t>(-point - 1), '0') + digits;

    char power[16];
    std::snprintf(power, sizeof power, "e%c%02d", point < 0 ? '-' : '+', point < 0 ? -point : point);
    const std::string scientific = digits.substr(0, 1) + (n > 1 ? "." + digits.substr(1) : "") + power;
    return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

bool parse_number(std::string_view text, double& out) { return parse<double>(text, out, std::strtod); }
bool parse_number(std::string_view text, float& out) { return parse<float>(text, out, std::strtof); }

}  // namespace eng
