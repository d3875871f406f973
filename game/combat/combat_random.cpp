#include "game/combat/combat_random.h"

#include <cmath>
#include <cstdint>
#include <random>

namespace game::combat_random {

namespace {
// The standard fixes mt19937's sequence exactly; it leaves the distributions to each library (libc++
// and libstdc++ draw differently), so the numbers are made from the raw draws here and a seed plays the
// same game on every build.
std::mt19937& generator() {
    static std::mt19937 g(first_seed);
    return g;
}
}  // namespace

void reseed(unsigned seed) { generator().seed(seed); }

int index(int count) { return count > 0 ? between(0, count - 1) : 0; }

int between(int lo, int hi) {
    if (hi <= lo) return lo;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;  // at most 2^32
    // Draws at or above the last whole multiple of span are thrown back, so every value is equally likely.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - (std::uint64_t{1} << 32) % span;
    std::uint64_t draw = 0;
    do draw = generator()();
    while (draw >= limit);
    return static_cast<int>(static_cast<std::int64_t>(lo) + static_cast<std::int64_t>(draw % span));
}

float range(float lo, float hi) {
    if (!(hi > lo)) return lo;
    const float unit = static_cast<float>(generator()() >> 8) * 0x1p-24f;  // 24 bits: exact in a float, below 1
    const float value = lo + (hi - lo) * unit;
    return value < hi ? value : std::nextafter(hi, lo);  // rounding may reach hi
}

eng::Vec3 inside_unit_sphere() {
    for (;;) {
        const eng::Vec3 p{range(-1, 1), range(-1, 1), range(-1, 1)};
        if (p.length_squared() <= 1) return p;
    }
}

}  // namespace game::combat_random
