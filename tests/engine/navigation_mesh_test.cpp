// The navigation mesh: what the boxes make walkable, nearest-point queries, and when the mesh is rebuilt.
#include <cmath>
#include <limits>

#include "tests/engine/navigation_fixture.h"

namespace {

using eng::Vec3;
using navtest::NavWorld;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// A 20 x 20 floor of area 0 with a 2 x 2 pillar in the middle, and apart from it a 4 x 4 patch of area 1.
class NavMesh : public NavWorld {
protected:
    // The patch starts at x = 28, 18 units from the floor's edge, so no query radius used here can
    // reach both pieces.
    void SetUp() override {
        NavWorld::SetUp();
        ground("Floor", 0, 0, 20, 20);
        obstacle("Pillar", {0, 1, 0}, {2, 2, 2});
        ground("Patch", 30, 0, 4, 4, 1);
    }
};

TEST_F(NavMesh, NearestPointHonoursRadiusMaskAndCarvedObstacles) {
    struct Case {
        const char* what;
        Vec3 point;
        float radius;
        std::uint32_t mask;
        bool found;
        Vec3 expected;  // when found and exact
    };
    // Reach counts height: a point 1.5 above the floor is found with radius 2 and missed with
    // radius 1. In the mask, bit n admits area n, so 1 is area 0 and 2 is area 1. From the
    // pillar's centre the nearest mesh is at least 1 away, beyond a radius of 0.5.
    const Case cases[] = {
        {"above the floor, within reach", {3, 1.5f, 3}, 2, eng::all_nav_areas, true, {3, 0, 3}},
        {"above the floor, out of reach", {3, 1.5f, 3}, 1, eng::all_nav_areas, false, {}},
        {"on the floor, small radius", {3, 0, 3}, 0.25f, eng::all_nav_areas, true, {3, 0, 3}},
        {"negative radius", {3, 0, 3}, -1, eng::all_nav_areas, false, {}},
        {"NaN point", {nan, 0, 3}, 2, eng::all_nav_areas, false, {}},
        {"NaN radius", {3, 0, 3}, nan, eng::all_nav_areas, false, {}},
        {"infinite radius", {3, 0, 3}, inf, eng::all_nav_areas, false, {}},
        {"no area allowed", {3, 0, 3}, 2, 0, false, {}},
        {"patch with area 0 only", {30, 0.5f, 0}, 2, 1u, false, {}},
        {"patch with area 1", {30, 0.5f, 0}, 2, 2u, true, {30, 0, 0}},
        {"floor with area 1 only", {3, 0, 3}, 2, 2u, false, {}},
        {"inside the pillar, small radius", {0, 0, 0}, 0.5f, eng::all_nav_areas, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const eng::NavHit hit = nav().nearest_point(c.point, c.radius, c.mask);
        EXPECT_EQ(hit.found, c.found);
        if (!c.found) continue;
        EXPECT_TRUE(eng::approx_equal(hit.position, c.expected, 0.05f))
            << hit.position.x << ", " << hit.position.y << ", " << hit.position.z;
        // The distance runs from the point asked about, height included: 1.5 in the first case.
        EXPECT_NEAR(hit.distance, eng::distance(c.point, hit.position), 1e-4f);
    }
}

TEST_F(NavMesh, ObstacleKeepsTheAgentRadiusClear) {
    const float radius = nav().build_settings().agent_radius;
    // The 0.2 breaks the tie between the pillar's four sides: the face at z = 1 is 0.8 away and
    // the others are at least 1, so the nearest point lies across that face with x near 0.
    const eng::NavHit hit = nav().nearest_point({0, 0, 0.2f}, 4);
    ASSERT_TRUE(hit.found);
    // Pillar half width 1, then the agent radius, give or take a voxel.
    const float cell = nav().build_settings().cell_size;
    EXPECT_GE(std::fabs(hit.position.z), 1 + radius - cell);
    EXPECT_LE(std::fabs(hit.position.z), 1 + radius + 2 * cell);
    EXPECT_NEAR(hit.position.x, 0, 0.5f);
}

TEST_F(NavWorld, TiltedAndTurnedBoxesWalkableWhereTheirTopFacesUp) {
    // The ground() helper takes no rotation, so these boxes are built by hand. They stand 40 units
    // apart, far beyond the query radius, so one box cannot answer for another.
    auto box = [&](const char* name, Vec3 at, Vec3 euler, Vec3 size) {
        eng::Object* o = engine.create_object(name);
        o->set_position(at);
        o->set_euler_angles(euler);
        o->add_component<eng::NavSurface>()->size = size;
    };
    box("Ramp", {0, 0, 0}, {20, 0, 0}, {6, 0.5f, 12});
    box("Cliff", {40, 0, 0}, {60, 0, 0}, {6, 0.5f, 12});
    box("Turned", {80, 0, 0}, {0, 45, 0}, {10, 1, 10});
    box("Upside down", {120, 0, 0}, {180, 0, 0}, {6, 1, 6});
    struct Case {
        const char* what;
        Vec3 point;
        bool found;
    };
    const float ramp_top = 0.25f / std::cos(20 * eng::deg_to_rad);  // half thickness along the tilted normal
    // A positive turn about x dips the far end: at z = 3 the ramp's top is 3 * tan(20), about
    // 1.09, lower. The turned floor's corner reaches 7.07 from its centre, so 6 along x is on it,
    // while (4.8, 4.8) would be inside the unturned square but is outside now because 4.8 + 4.8 is
    // more than 7.07.
    const Case cases[] = {
        {"ramp gentler than the slope limit", {0, ramp_top, 0}, true},
        {"ramp climbs along it", {0, ramp_top - 3 * std::tan(20 * eng::deg_to_rad), 3}, true},
        {"too steep", {40, 0.5f, 0}, false},
        {"turned floor reaches towards its corner", {86.0f, 0.5f, 0}, true},
        {"turned floor leaves the unturned corner", {84.8f, 0.5f, 4.8f}, false},
        {"upside down: the bottom face is the top now", {120, 0.5f, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(nav().nearest_point(c.point, 0.4f).found, c.found);
    }
}

TEST_F(NavWorld, MeshFollowsSurfacesComingAndGoing) {
    const Vec3 probe{5, 0, 5};
    EXPECT_FALSE(nav().nearest_point(probe, 1).found) << "no ground yet";
    eng::Object* floor = ground("Floor", 0, 0, 20, 20);
    EXPECT_TRUE(nav().nearest_point(probe, 1).found) << "a new surface is picked up on the next query";
    floor->set_active(false);
    // Hiding the surface is noticed by the next query, without a rebuild.
    EXPECT_FALSE(nav().nearest_point(probe, 1).found);
    floor->set_active(true);
    floor->set_position({40, -0.5f, 0});  // moving a box needs an explicit rebuild
    nav().rebuild();
    EXPECT_FALSE(nav().nearest_point(probe, 1).found);
    EXPECT_TRUE(nav().nearest_point({40, 0, 5}, 1).found);
    engine.destroy(floor);
    // Destruction completes in this frame of no length; with its last surface gone, the world has
    // no mesh at all.
    engine.advance(0);
    EXPECT_FALSE(nav().has_mesh());
}

TEST_F(NavWorld, BadGeometryAndSettingsAreLoggedAndChangeNothing) {
    ground("Floor", 0, 0, 20, 20);
    ASSERT_TRUE(nav().has_mesh());
    const int polygons = nav().polygon_count();

    ground("Odd area", 30, 0, 4, 4, 40);
    engine.create_object("Flat")->add_component<eng::NavSurface>()->size = {4, 0, 4};
    obstacle("Inside out", {5, 1, 5}, {-1, 2, 2});
    EXPECT_EQ(nav().polygon_count(), polygons);
    EXPECT_FALSE(nav().nearest_point({30, 0, 0}, 1).found);
    // Had the obstacle been carved two units wide, this tight query at its centre would miss.
    EXPECT_TRUE(nav().nearest_point({5, 0, 5}, 0.1f).found) << "the broken obstacle carves nothing";
    EXPECT_TRUE(engine.log().contains("NavSurface on \"Odd area\": area 40 is not 0 to 31; left out of the navigation mesh"));
    EXPECT_TRUE(engine.log().contains(
        "NavSurface on \"Flat\": box has no volume or is not finite; left out of the navigation mesh"));

    eng::NavBuildSettings bad = nav().build_settings();
    // One bad field is enough to have the whole set refused, leaving the defaults and the mesh as
    // they were.
    bad.cell_size = -1;
    EXPECT_FALSE(nav().set_build_settings(bad));
    EXPECT_EQ(nav().build_settings().cell_size, eng::NavBuildSettings{}.cell_size);
    EXPECT_EQ(nav().polygon_count(), polygons);
}

}  // namespace
