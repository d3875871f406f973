#include "platform/engine/dice.h"

#include <cmath>

namespace eng {

int Dice::between(int lo, int hi) {
    if (hi <= lo) return lo;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;  // at most 2^32
    // Draws at or above the last whole multiple of span are thrown back, so every value is equally likely.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - (std::uint64_t{1} << 32) % span;
    std::uint64_t draw = 0;
    do draw = generator_();
    while (draw >= limit);
    return static_cast<int>(static_cast<std::int64_t>(lo) + static_cast<std::int64_t>(draw % span));
}

float Dice::range(float lo, float hi) {
    if (!(hi > lo)) return lo;
    const float unit = static_cast<float>(generator_() >> 8) * 0x1p-24f;  // 24 bits: exact in a float, below 1
    const float value = lo + (hi - lo) * unit;
    return value < hi ? value : std::nextafter(hi, lo);  // rounding may reach hi
}

Vec3 Dice::inside_unit_sphere() {
    for (;;) {
        const Vec3 p{range(-1, 1), range(-1, 1), range(-1, 1)};
        if (p.length_squared() <= 1) return p;
    }
}

}  // namespace eng
