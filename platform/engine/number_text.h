#pragma once
// Floating-point numbers to text and back, written the same by every build: the standard library of
// the browser build has no floating-point std::to_chars or std::from_chars, and both builds use these.
#include <string>
#include <string_view>

namespace eng {

// The shortest text that reads back as exactly value, as std::to_chars(float) writes it: fixed or
// scientific notation ("1e+05"), whichever is shorter, fixed on a tie; "0", "-0", "inf", "-inf", "nan".
std::string shortest_text(float value);

// Reads text, all of it, as one decimal number the way std::from_chars does (no leading space or '+',
// no hexadecimal; "inf" and "nan" are numbers). Returns false, leaving out unchanged, for anything
// else and for a number out of the type's range.
bool parse_number(std::string_view text, double& out);
bool parse_number(std::string_view text, float& out);

}  // namespace eng
