#pragma once
// Text that came from a server (addresses, parse errors quoting the body), fit for one log line: control
// characters shown as '?', and cut at a length a line can hold.
#include <cstddef>
#include <string>
#include <string_view>

namespace kits {

std::string printable(std::string_view text, std::size_t shown = 200);

}  // namespace kits
