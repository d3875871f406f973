/*
 * Compares a command's result with what a script expects, and writes answers as single JSON lines.
 * matches() walks both values together through matches_at and stops at the first difference, whose
 * place and two values become the message. answer_line() tries the value as it is and makes a
 * repaired copy only when the JSON writer throws; brief() goes through it too, to quote values in
 * mismatch messages.
 */
#include "app/driver/answer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/json.h"

namespace app::driver {

namespace {

std::string brief(const eng::Value& v) {
    std::string s = answer_line(v);
    // The cut counts bytes, so it may split a multi-byte character; answer_line mends that when
    // the message is itself sent.
    return s.size() > 200 ? s.substr(0, 200) + "..." : s;
}

bool mismatch_at(std::string& mismatch, const std::string& where, const eng::Value& expected, const eng::Value& got) {
    mismatch = (where.empty() ? std::string("the result") : where) + ": expected " + brief(expected) + ", got " + brief(got);
    return false;
}

// where grows with the recursion: key b in the second item of key a is reported as .a[1].b, and an
// empty where means the whole result.
bool matches_at(const eng::Value& expected, const eng::Value& got, const std::string& where, std::string& mismatch) {
    if (expected.is_number() && got.is_number()) {
        const double e = expected.as_double(), g = got.as_double();
        // Expecting 200 allows 0.02 either way, expecting 0.5 allows 0.0001. NaN fails even
        // against NaN, as the comparison is then false.
        if (std::fabs(e - g) <= 1e-4 * std::max(1.0, std::fabs(e))) return true;
        return mismatch_at(mismatch, where, expected, got);
    }
    if (expected.is_map()) {
        if (!got.is_map()) return mismatch_at(mismatch, where, expected, got);
        for (auto& [key, want] : expected.as_map()) {
            const eng::Value* have = got.find(key);
            if (!have) {
                mismatch = where + "." + key + ": expected " + brief(want) + ", but there is no such key";
                return false;
            }
            if (!matches_at(want, *have, where + "." + key, mismatch)) return false;
        }
        return true;
    }
    if (expected.is_array()) {
        if (!got.is_array() || got.as_array().size() != expected.as_array().size())
            return mismatch_at(mismatch, where, expected, got);
        for (std::size_t i = 0; i < expected.as_array().size(); ++i)
            if (!matches_at(expected.as_array()[i], got.as_array()[i], where + "[" + std::to_string(i) + "]", mismatch))
                return false;
        return true;
    }
    return expected == got || mismatch_at(mismatch, where, expected, got);
}

// Length of the well-formed UTF-8 sequence at s[i], or 0.
std::size_t utf8_length(const std::string& s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((byte(i + k) >> 6) != 0x2) return 0;
    // C0 and C1 could only start two-byte forms of characters below 0x80, which fit in one byte.
    if (n == 2 && c < 0xC2) return 0;                                  // overlong
    if (n == 3 && c == 0xE0 && byte(i + 1) < 0xA0) return 0;           // overlong
    if (n == 3 && c == 0xED && byte(i + 1) >= 0xA0) return 0;          // surrogate
    // F0 followed by less than 0x90 is overlong; F4 followed by 0x90 or more, or a higher lead
    // byte, would pass U+10FFFF, the last code point.
    if (n == 4 && (c > 0xF4 || (c == 0xF0 && byte(i + 1) < 0x90) || (c == 0xF4 && byte(i + 1) >= 0x90))) return 0;
    return n;
}

std::string valid_utf8(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        if (std::size_t n = utf8_length(s, i)) {
            out.append(s, i, n);
            i += n;
        } else {
            out += "\xEF\xBF\xBD";
            // Moving on by a single byte keeps a good character that follows a bad one: 0xFF then
            // A gives U+FFFD then A.
            ++i;
        }
    }
    return out;
}

eng::Value with_valid_text(const eng::Value& v) {
    if (v.is_string()) return valid_utf8(v.as_string());
    if (v.is_array()) {
        eng::Value::Array a;
        for (auto& x : v.as_array()) a.push_back(with_valid_text(x));
        return a;
    }
    if (v.is_map()) {
        eng::Value::Map m;
        for (auto& [k, x] : v.as_map()) m.emplace_back(valid_utf8(k), with_valid_text(x));
        return m;
    }
    return v;
}

}  // namespace

bool matches(const eng::Value& expected, const eng::Value& got, std::string& mismatch) {
    return matches_at(expected, got, "", mismatch);
}

std::string answer_line(const eng::Value& answer) {
    try {
        return eng::to_json(answer);
    } catch (const std::exception&) {
        // Only text that is not UTF-8 makes the writer refuse; names and log lines can hold any bytes.
        return eng::to_json(with_valid_text(answer));
    }
}

}  // namespace app::driver
