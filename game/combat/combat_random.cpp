/*
 * Forwards every draw to one generator that the first call creates, so all callers share its
 * sequence and a replay must reseed first and then draw in the same order.
 */
#include "game/combat/combat_random.h"

#include "platform/engine/dice.h"

namespace game::combat_random {

namespace {
eng::Dice& dice() {
    static eng::Dice d(first_seed);
    return d;
}
}  // namespace

void reseed(unsigned seed) { dice().seed(seed); }

int index(int count) { return dice().index(count); }

int between(int lo, int hi) { return dice().between(lo, hi); }

float range(float lo, float hi) { return dice().range(lo, hi); }

eng::Vec3 inside_unit_sphere() { return dice().inside_unit_sphere(); }

}  // namespace game::combat_random
