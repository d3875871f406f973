// Floating-point text: the engine's own conversions write and read exactly what the standard library's
// std::to_chars and std::from_chars do, so every build logs and parses numbers alike.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/number_text.h"

namespace {

// Holds the engine's float writer and its number parser against std::to_chars and std::from_chars,
// which act as the reference, so the tests spell out no expected results of their own. Writing is
// compared as text over chosen, boundary and random floats. Parsing is compared on acceptance, on
// value and on leaving the output alone after a refusal.
std::string standard_text(float value) {
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : "?";
}

// Copies the bit pattern instead of converting the value, so random integers also reach denormals,
// infinities and NaNs.
float from_bits(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

TEST(NumberText, ShortestTextMatchesTheStandardLibrary) {
    using limits = std::numeric_limits<float>;
    std::vector<float> values = {0.0f, -0.0f, 1, -1, 0.5f, 0.1f, 0.009f, 3.0f, 5.24f, 100, 1000, 1e5f, 123456, 1234567,
                                 1e7f, 1e20f, 1e-5f, 1e-4f, 0.001f, 1.5e-7f, 9.999999f, 16777216, 16777218,
                                 limits::max(), limits::lowest(), limits::min(), limits::denorm_min(),
                                 limits::infinity(), -limits::infinity(), limits::quiet_NaN(), -limits::quiet_NaN()};
    // Powers of two, where the interval that reads back is lopsided, and their neighbours.
    for (int e = -149; e <= 127; ++e)
        for (float v : {std::ldexp(1.0f, e), std::nextafter(std::ldexp(1.0f, e), 0.0f), std::nextafter(std::ldexp(1.0f, e), 1e38f)})
            values.push_back(v);
    for (int i = 0; i <= 2000; ++i) values.push_back(static_cast<float>(i) / 100.0f);
    std::mt19937 rng(5);
    for (int i = 0; i < 20000; ++i) values.push_back(from_bits(static_cast<std::uint32_t>(rng())));
    // Comparing text rather than values lets NaN and -0 be checked too. The count covers every
    // mismatch, but only the first ten are printed.
    int wrong = 0;
    for (float v : values)
        if (eng::shortest_text(v) != standard_text(v) && ++wrong <= 10)
            ADD_FAILURE() << "the library writes " << standard_text(v) << ", we write " << eng::shortest_text(v);
    EXPECT_EQ(wrong, 0);
}

template <class T>
void expect_parsing_like_the_library(const char* type) {
    const std::vector<std::string> texts = {"1", "-1.5", "0.25", "1e3", "2.5E-3", "123456789012345678901234567890", ".5",
                                            "1.", "-0", "inf", "-inf", "nan", "1e400", "-1e400", "1e-400", "3.4e38",
                                            "3.5e38", "", "-", ".", "e5", "1e", "1e+", " 1", "1 ", "+1", "0x10", "1,5",
                                            "abc", "1.2.3", "--1"};
    for (const std::string& text : texts) {
        // Both start at 7, a value none of the texts spells, so a refused text that still wrote
        // its output shows up.
        T standard = 7, ours = 7;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), standard);
        // from_chars stops at the first character it cannot use and still reports success: "1,5"
        // reads as 1 with two characters left. Only a text consumed to its end counts as read.
        const bool standard_reads = ec == std::errc() && end == text.data() + text.size();
        EXPECT_EQ(eng::parse_number(text, ours), standard_reads) << type << " \"" << text << "\"";
        if (!standard_reads) {
            EXPECT_EQ(ours, 7) << type << " \"" << text << "\" changed the number it refused";
        } else if (!std::isnan(standard)) {
            EXPECT_EQ(ours, standard) << type << " \"" << text << "\"";
        }
    }
}

// Both types are needed because their ranges differ: 3.5e38 fits a double but exceeds the largest
// float, about 3.4028e38.
TEST(NumberText, ParseNumberAcceptsAndRefusesWhatTheStandardLibraryDoes) {
    expect_parsing_like_the_library<double>("double");
    expect_parsing_like_the_library<float>("float");
}

}  // namespace
