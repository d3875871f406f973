#include "game/combat/combat_random.h"

#include <random>

namespace game::combat_random {

namespace {
std::mt19937& generator() {
    static std::mt19937 g(first_seed);
    return g;
}
}  // namespace

void reseed(unsigned seed) { generator().seed(seed); }

int index(int count) { return count > 0 ? between(0, count - 1) : 0; }

int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(generator()); }

float range(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(generator()); }

eng::Vec3 inside_unit_sphere() {
    for (;;) {
        const eng::Vec3 p{range(-1, 1), range(-1, 1), range(-1, 1)};
        if (p.length_squared() <= 1) return p;
    }
}

}  // namespace game::combat_random
