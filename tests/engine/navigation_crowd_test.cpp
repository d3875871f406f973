// Navigation crowds: dense groups of agents, near and far from where they are going, keep out of each
// other and out of obstacles.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/engine/navigation_fixture.h"

namespace {

using eng::Vec3;
using navtest::flat_distance;
using navtest::NavWorld;

// A packed group of 60 runs 70 units through the gaps of a row of boxes to a packed block of
// destinations, one each, as soldiers take their spots round the player: far from their destinations
// they squeeze through the gaps, close to them they settle next to each other.
class DenseCrowd : public NavWorld {
protected:
    static constexpr float kBox = 2;
    void SetUp() override {
        NavWorld::SetUp();
        ground("Floor", 0, 0, 100, 100);
        for (float x = -12; x <= 12; x += 6) boxes.push_back(obstacle("Box", {x, 1, 0}, {kBox, 2, kBox})->position());
        for (int i = 0; i < 60; ++i)
            crowd.push_back(agent("Soldier", {-6.0f + static_cast<float>(i % 10) * 1.2f, 0, -30.0f - static_cast<float>(i / 10) * 1.2f}));
        for (int i = 0; i < 60; ++i) {
            goals.push_back({-5.5f + static_cast<float>(i % 10) * 1.1f, 0, 35.0f + static_cast<float>(i / 10) * 1.1f});
            ASSERT_TRUE(crowd[static_cast<std::size_t>(i)]->set_destination(goals.back()));
        }
    }
    Vec3 at(std::size_t i) const { return crowd[i]->object().position(); }

    std::vector<Vec3> goals;
    std::vector<Vec3> boxes;
    std::vector<eng::NavAgent*> crowd;
};

TEST_F(DenseCrowd, AgentsKeepOutOfEachOtherAndOutOfObstacles) {
    const float radius = crowd.front()->radius();
    float closest = 1e9f, deepest_in_box = -1e9f;
    for (int frame = 0; frame < 60 * 40; ++frame) {
        engine.advance(1.0f / 60);
        for (std::size_t i = 0; i < crowd.size(); ++i) {
            const Vec3 p = at(i);
            for (std::size_t j = i + 1; j < crowd.size(); ++j) closest = std::min(closest, flat_distance(p, at(j)));
            for (Vec3 b : boxes) {
                // How far the agent's body reaches into the box: positive is inside.
                const float dx = std::fabs(p.x - b.x) - kBox / 2, dz = std::fabs(p.z - b.z) - kBox / 2;
                const float outside = std::hypot(std::max(dx, 0.0f), std::max(dz, 0.0f));
                deepest_in_box = std::max(deepest_in_box, radius - (outside > 0 ? outside : std::max(dx, dz)));
            }
        }
    }
    // Bodies may be squeezed while the crowd pushes them apart, never through each other; the mesh
    // keeps them off the boxes, but for its voxels' rounding.
    EXPECT_GT(closest, radius);
    EXPECT_LE(deepest_in_box, 0.05f);
    // All got through the gaps; late comers may find their spots walled in by those already there.
    int through = 0, settled = 0;
    for (std::size_t i = 0; i < crowd.size(); ++i) {
        through += at(i).z > 25 ? 1 : 0;
        settled += flat_distance(at(i), goals[i]) < 1 ? 1 : 0;
    }
    EXPECT_EQ(through, static_cast<int>(crowd.size()));
    EXPECT_GE(settled, 45);
}

}  // namespace
