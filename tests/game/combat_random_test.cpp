// The dice of combat: a seed gives the same numbers on every build (the first draws are pinned), and
// each draw stays in its range, both ends of an integer range reachable.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "game/combat/combat_random.h"

namespace {

namespace dice = game::combat_random;

// Seeds the shared generator at the start of each test, then compares its draws with pinned values
// or checks them against their bounds. Draws come from one sequence, so the integers have to be
// taken before the floats for the pinned numbers to match.
TEST(CombatRandom, ASeedGivesTheSameDrawsOnEveryBuild) {
    dice::reseed(42);
    std::vector<int> ints;
    for (int i = 0; i < 8; ++i) ints.push_back(dice::between(1, 6));
    std::vector<float> floats;
    for (int i = 0; i < 4; ++i) floats.push_back(dice::range(-1, 1));
    EXPECT_EQ(ints, (std::vector<int>{1, 6, 5, 5, 1, 6, 5, 3}));
    EXPECT_EQ(floats, (std::vector<float>{-0.68796277f, -0.108334541f, -0.68801105f, -0.800050259f}));
}

TEST(CombatRandom, DrawsStayInTheirRange) {
    dice::reseed(3);
    struct IntCase { int lo, hi; };
    for (const IntCase c : {IntCase{0, 0}, IntCase{-3, 3}, IntCase{5, 2}, IntCase{INT_MIN, INT_MAX}, IntCase{0, 1}}) {
        bool low = false, high = false;
        for (int i = 0; i < 2000; ++i) {
            const int v = dice::between(c.lo, c.hi);
            // An inverted range such as 5..2 has to give lo on every draw.
            if (c.hi < c.lo) {
                EXPECT_EQ(v, c.lo);
                continue;
            }
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            low |= v == c.lo;
            high |= v == c.hi;
        }
        // Widened to long long because INT_MAX - INT_MIN overflows an int; that range is skipped,
        // as 2000 draws cannot be expected to hit both ends.
        if (c.hi >= c.lo && static_cast<long long>(c.hi) - c.lo < 100) {
            EXPECT_TRUE(low && high) << c.lo << ".." << c.hi;
        }
    }
    struct FloatCase { float lo, hi; };
    // 1 + 1e-7f rounds to the next float above 1, so with hi excluded every draw there must be
    // exactly 1.
    for (const FloatCase c : {FloatCase{0, 0.25f}, FloatCase{-1, 1}, FloatCase{1, 1 + 1e-7f}, FloatCase{2, 1}})
        for (int i = 0; i < 2000; ++i) {
            const float v = dice::range(c.lo, c.hi);
            if (!(c.hi > c.lo)) {
                ASSERT_EQ(v, c.lo);
                continue;
            }
            ASSERT_GE(v, c.lo);
            ASSERT_LT(v, c.hi);
        }
    EXPECT_EQ(dice::index(0), 0);
    EXPECT_EQ(dice::index(-2), 0);
}

}  // namespace
