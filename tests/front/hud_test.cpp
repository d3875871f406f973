// The off-screen indicator's arrows: where at the screen's edge an arrow goes for a target out of view,
// and none for one in view.
#include <gtest/gtest.h>

#include "front/hud.h"

namespace {

TEST(IndicatorArrows, PointFromTheEdgeTowardsTargetsOutOfViewOnly) {
    // An eye at the origin facing +z, 60 degrees of vertical view on a 16:9 window.
    const float aspect = 16.0f / 9.0f;
    const struct {
        const char* where;
        eng::Vec3 target;
        bool arrow;
        float x, y;    // the tip's place, window fractions from the top left (with the default margin)
        float dx, dy;  // its direction, window axes
    } cases[] = {
        {"ahead, in view", {0, 0, 10}, false, 0, 0, 0, 0},
        {"a little left, in view", {-3, 0, 10}, false, 0, 0, 0, 0},
        {"far left", {-30, 0, 10}, true, 0.06f / aspect, 0.5f, -1, 0},
        {"right, level", {30, 0, 1}, true, 1 - 0.06f / aspect, 0.5f, 1, 0},
        {"straight behind", {0, 0, -10}, true, 0.5f, 0.94f, 0, 1},
        {"high above", {0, 50, 1}, true, 0.5f, 0.06f, 0, -1},
    };
    for (const auto& c : cases) {
        const auto arrow = front::edge_arrow({0, 0, 0}, eng::Quat{}, 60, aspect, c.target);
        ASSERT_EQ(arrow.has_value(), c.arrow) << c.where;
        if (!arrow) continue;
        EXPECT_NEAR(arrow->at.x, c.x, 0.01f) << c.where;
        EXPECT_NEAR(arrow->at.y, c.y, 0.01f) << c.where;
        EXPECT_NEAR(arrow->direction.x, c.dx, 0.05f) << c.where;
        EXPECT_NEAR(arrow->direction.y, c.dy, 0.05f) << c.where;
    }
    // The eye's own turn counts: facing -z, the target behind the origin is ahead.
    EXPECT_FALSE(front::edge_arrow({0, 0, 0}, eng::Quat::angle_axis(180, eng::Vec3::up()), 60, aspect, {0, 0, -10}));
}

}  // namespace
