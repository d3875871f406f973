/*
 * Formats a float with one decimal, leaving NaN and infinities to eng::shortest_text.
 */
#include "game/mission/number_text.h"

#include <cmath>
#include <cstdio>

#include "platform/engine/number_text.h"

namespace game {

std::string one_decimal(float value) {
    if (!std::isfinite(value)) return eng::shortest_text(value);
    // Rounding here settles ties before printing: 0.25 becomes 2.5, then 3 tenths, and shows as
    // "0.3".
    double tenths = std::round(static_cast<double>(value) * 10.0);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", tenths / 10.0 + 0.0);  // + 0.0: no "-0.0"
    return buf;
}

}  // namespace game
