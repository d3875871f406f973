/*
 * Masks and shortens text byte by byte for logging.
 */
#include "kits/web/printable.h"

namespace kits {

std::string printable(std::string_view text, std::size_t shown) {
    std::string out;
    // Unsigned, so UTF-8 bytes from 0x80 up don't compare as below 0x20.
    for (unsigned char c : text.substr(0, shown)) out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
    if (text.size() > shown) out += "...";
    return out;
}

}  // namespace kits
