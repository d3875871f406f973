#pragma once
// Turning results into answer lines: checking a result against the expectation a script wrote next to
// its command, and writing one answer as one line of JSON whatever text the game put in it.
#include <string>

#include "platform/engine/value.h"

namespace app::driver {

// Whether got holds what expected asks for: every key of an expected object (others may be there too),
// arrays of the same length item by item, numbers within 1e-4 (relative above 1), anything else
// equal. On a mismatch, says where and what.
bool matches(const eng::Value& expected, const eng::Value& got, std::string& mismatch);

// Compact JSON on one line; bytes that are not UTF-8 become U+FFFD rather than failing the answer.
std::string answer_line(const eng::Value& answer);

}  // namespace app::driver
