// Ray casts, sphere overlaps and layers.
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "tests/engine/physics_fixture.h"

namespace {

using namespace physics_test;
using eng::Triggers;

// Places boxes and balls in a physics world and checks which colliders ray casts and sphere
// overlaps report, in what order and at what distance. Moves of objects reach the queries through
// sync_transforms() or the next advance(), so tests that move something call one of them before
// casting again. The randomised test uses ray_cast_all as the reference for ray_cast. Bad
// arguments must give an empty result, and the engine's log tells which of them count as errors.
// Layer names are shared beyond a single engine, so their test resets them at the end.
class Queries : public PhysicsTest {};

TEST_F(Queries, RayHitsTheNearestColliderWithItsPointNormalAndDistance) {
    box("far", {0, 0, 10});
    box("near", {0, 0, 5});
    ball("aside", {3, 0, 7});
    // The direction has length 2, yet the distance must come back in world units: the box at z = 5
    // reaches 0.5 towards the origin, so the hit is at 4.5 and not at 2.25.
    auto hit = physics.ray_cast({0, 0, 0}, {0, 0, 2});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "near");
    EXPECT_EQ(hit->collider, hit->object->get_component<eng::BoxCollider>());
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_TRUE(near(hit->point, {0, 0, 4.5f}));
    EXPECT_TRUE(near(hit->normal, {0, 0, -1}));

    // The hits come sorted by distance, although "far" was created first. The ball at x = 3 lies
    // off the ray.
    auto all = physics.ray_cast_all({0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].object->name(), "near");
    EXPECT_EQ(all[1].object->name(), "far");
    EXPECT_NEAR(all[1].distance, 9.5f, 1e-3f);
}

TEST_F(Queries, RayHonoursLengthLayersTriggersAndColliderState) {
    // The wall's near face is at z = 4.5, which the lengths 4.4 and 4.6 below bracket. The trigger
    // stands in front of it with its face at 2.5, so it is the nearest hit as soon as triggers
    // count.
    eng::Object* wall = box("wall", {0, 0, 5});
    eng::Object* zone = box("zone", {0, 0, 3}, {1, 1, 1}, true);
    wall->set_layer(13);
    struct Case {
        const char* what;
        float max;
        std::uint32_t mask;
        Triggers triggers;
        const char* expected;  // nullptr: no hit
    };
    const Case cases[] = {
        {"all layers", 100, eng::all_layers, Triggers::Ignore, "wall"},
        {"too short", 4.4f, eng::all_layers, Triggers::Ignore, nullptr},
        {"just long enough", 4.6f, eng::all_layers, Triggers::Ignore, "wall"},
        {"unlimited", std::numeric_limits<float>::infinity(), eng::all_layers, Triggers::Ignore, "wall"},
        {"layer 13 only", 100, eng::layer_bit(13), Triggers::Ignore, "wall"},
        {"layer 13 left out", 100, eng::all_layers & ~eng::layer_bit(13), Triggers::Ignore, nullptr},
        {"triggers asked for", 100, eng::all_layers, Triggers::Hit, "zone"},
    };
    for (const Case& c : cases) {
        auto hit = physics.ray_cast({0, 0, 0}, {0, 0, 1}, c.max, c.mask, c.triggers);
        // Both sides turn a miss into "none", so hits and misses are compared as the same kind of
        // text.
        EXPECT_EQ(hit ? hit->object->name() : "none", c.expected ? c.expected : "none") << c.what;
    }

    wall->get_component<eng::BoxCollider>()->set_enabled(false);
    EXPECT_FALSE(physics.ray_cast({0, 0, 0}, {0, 0, 1})) << "a disabled collider is out of the world";
    // Switched on again first, so that the next miss can only come from the inactive object.
    wall->get_component<eng::BoxCollider>()->set_enabled(true);
    wall->set_active(false);
    EXPECT_FALSE(physics.ray_cast({0, 0, 0}, {0, 0, 1})) << "so is the collider of an inactive object";
    (void)zone;
}

TEST_F(Queries, RayStartingInsideAColliderPassesOutOfIt) {
    box("shell", {0, 0, 0}, {2, 2, 2});
    box("target", {0, 0, 5});
    // The origin is the centre of the shell, and neither its inside nor the face the ray leaves
    // through may count as a hit.
    auto hit = physics.ray_cast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "target");
}

TEST_F(Queries, RaySeesObjectsWhereTheyWereMovedAndBodiesAsPartsOfThem) {
    eng::Object* wall = box("wall", {0, 0, 5});
    EXPECT_TRUE(physics.ray_cast({0, 0, 0}, {0, 0, 1}));
    wall->set_position({0, 10, 5});
    // Takes the move in at once, within the same frame; the ray then passes 10 units below the
    // wall.
    physics.sync_transforms();
    EXPECT_FALSE(physics.ray_cast({0, 0, 0}, {0, 0, 1}));
    engine.advance(0);  // a new frame takes the moves in without being asked
    wall->set_position({0, 0, 5});
    engine.advance(0);
    EXPECT_TRUE(physics.ray_cast({0, 0, 0}, {0, 0, 1}));

    // A body made of two boxes: each reports itself.
    eng::Object* crate = box("crate", {10, 0, 0});
    auto* lid = crate->add_component<eng::BoxCollider>();
    // Offset within the crate's own space, so one object carries two colliders at different
    // heights and the rays at y = 0 and y = 2 can tell them apart.
    lid->center = {0, 2, 0};
    body(crate, false);
    auto low = physics.ray_cast({0, 0, 0}, {1, 0, 0});
    auto high = physics.ray_cast({0, 2, 0}, {1, 0, 0});
    ASSERT_TRUE(low && high);
    // The hit must name the collider that was struck; the object alone would be the same for both
    // rays.
    EXPECT_EQ(low->collider, crate->get_component<eng::BoxCollider>());
    EXPECT_EQ(high->collider, lid);
}

// The nearest hit is searched for in stretches along the ray; whatever the lengths and wherever the
// colliders lie, it is the first of all the hits along it, at the same distance.
TEST_F(Queries, TheNearestHitIsTheFirstOfAllHitsAlongTheRay) {
    // A fixed seed repeats the same scene and rays on each run, so a failing ray number can be
    // looked up again.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> across(-60, 60), size(0.3f, 6), turn(0, 360);
    for (int i = 0; i < 150; ++i) {
        // Heights are squeezed to between -3 and 3 while the ground plan spans 120 units, which
        // keeps the colliders in the flat layer where the rays run.
        const Vec3 at{across(rng), across(rng) / 20, across(rng)};
        if (i % 3 == 0) ball("ball" + std::to_string(i), at, size(rng) / 2);
        else box("box" + std::to_string(i), at, {size(rng), size(rng), size(rng)})->set_euler_angles({0, turn(rng), 0});
    }
    // Long walls turned across the level: their bounds hold much that is not them.
    for (int i = 0; i < 8; ++i) box("wall" + std::to_string(i), {across(rng), 0, across(rng)}, {80, 3, 0.5f})->set_euler_angles({0, turn(rng), 0});
    // Brings the turned boxes and walls into the physics world before the first cast.
    engine.advance(0);
    // Short, medium and unlimited lengths take turns by ray number, 50 rays each, so the search is
    // tried both when it ends early and when it has to go on.
    const float lengths[] = {3, 4, 7.99f, 40, 200, std::numeric_limits<float>::infinity()};
    int hits = 0;
    for (int i = 0; i < 300; ++i) {
        const Vec3 from{across(rng), across(rng) / 20, across(rng)};
        // Left at whatever length it comes out, with a height part of at most 1, so most rays stay
        // near the layer of colliders.
        const Vec3 direction{across(rng), across(rng) / 60, across(rng)};
        const float length = lengths[i % std::size(lengths)];
        const auto nearest = physics.ray_cast(from, direction, length);
        const auto all = physics.ray_cast_all(from, direction, length);
        // Has to stop the test on a mismatch: a nearest hit with an empty list would make the
        // front() below invalid.
        ASSERT_EQ(nearest.has_value(), !all.empty()) << "ray " << i;
        if (!nearest) continue;
        ++hits;
        EXPECT_NEAR(nearest->distance, all.front().distance, 1e-3f) << "ray " << i;
        // Two colliders struck within a thousandth of a unit may come in either order, so then
        // only the distance is compared and not which collider it was.
        const bool tie = all.size() > 1 && std::abs(all[1].distance - all[0].distance) < 1e-3f;
        if (!tie) {
            EXPECT_EQ(nearest->collider, all.front().collider) << "ray " << i;
        }
    }
    // Without this, a scene in which nearly all rays miss would pass while comparing almost
    // nothing.
    EXPECT_GT(hits, 80) << "the scene is dense enough to test something";
}

TEST_F(Queries, SphereOverlapFindsWhatItTouches) {
    ground();
    eng::Object* a = ball("a", {0, 1, 0});
    // Its near face is at x = 1.9, just inside the sphere of radius 2, although its centre at 2.4
    // is outside. A test of centres alone would miss it.
    eng::Object* b = box("b", {2.4f, 1, 0});
    box("far", {10, 1, 0});
    eng::Object* zone = box("zone", {-2, 1, 0}, {1, 1, 1}, true);
    b->set_layer(13);
    auto names = [](const std::vector<eng::Collider*>& found) {
        std::vector<std::string> out;
        for (auto* c : found) out.push_back(c->object().name());
        return out;
    };
    using V = std::vector<std::string>;
    // The expected order is that of creation. The zone reaches to x = -1.5 and touches the sphere
    // too, but as a trigger it is reported only when asked for.
    EXPECT_EQ(names(physics.overlap_sphere({0, 1, 0}, 2)), (V{"ground", "a", "b"}));
    EXPECT_EQ(names(physics.overlap_sphere({0, 1, 0}, 2, eng::layer_bit(13))), (V{"b"}));
    EXPECT_EQ(names(physics.overlap_sphere({0, 1, 0}, 2, eng::all_layers, Triggers::Hit)),
              (V{"ground", "a", "b", "zone"}));
    // This sphere spans heights 4 to 6, above everything in the scene.
    EXPECT_EQ(names(physics.overlap_sphere({0, 5, 0}, 1)), V{});
    (void)a;
    (void)zone;
}

TEST_F(Queries, BadQueriesFindNothing) {
    box("wall", {0, 0, 5});
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        Vec3 origin, direction;
        float max;
        bool logs;
    };
    // A length of zero or less is an ordinary empty query and stays silent; a direction that
    // points nowhere, or a NaN in any argument, is a mistake and must be logged.
    const Case rays[] = {
        {"length 0", {0, 0, 0}, {0, 0, 1}, 0, false},
        {"negative length", {0, 0, 0}, {0, 0, 1}, -3, false},
        {"zero direction", {0, 0, 0}, {0, 0, 0}, 100, true},
        {"NaN direction", {0, 0, 0}, {nan, 0, 1}, 100, true},
        {"NaN origin", {nan, 0, 0}, {0, 0, 1}, 100, true},
        {"NaN length", {0, 0, 0}, {0, 0, 1}, nan, true},
    };
    for (const Case& c : rays) {
        // Cleared for each case, so a line left by the previous one cannot pass for this one's.
        engine.log().clear();
        EXPECT_FALSE(physics.ray_cast(c.origin, c.direction, c.max)) << c.what;
        EXPECT_TRUE(physics.ray_cast_all(c.origin, c.direction, c.max).empty()) << c.what;
        EXPECT_EQ(!engine.log().lines().empty(), c.logs) << c.what;
    }
    struct Sphere {
        const char* what;
        Vec3 center;
        float radius;
        bool logs;
    };
    // The centre lies in the middle of the wall, so radius 0 finds nothing because of the radius
    // and not the place. Unlike a negative ray length, a negative radius is logged.
    const Sphere spheres[] = {
        {"radius 0", {0, 0, 5}, 0, false},
        {"negative radius", {0, 0, 5}, -1, true},
        {"NaN radius", {0, 0, 5}, nan, true},
        {"NaN centre", {nan, 0, 5}, 1, true},
    };
    for (const Sphere& s : spheres) {
        engine.log().clear();
        EXPECT_TRUE(physics.overlap_sphere(s.center, s.radius).empty()) << s.what;
        EXPECT_EQ(!engine.log().lines().empty(), s.logs) << s.what;
    }
}

TEST(PhysicsLayers, NamesMasksAndBadNumbers) {
    // The layer functions take no engine, but the complaint about an unknown name is looked for in
    // this one's log.
    eng::Engine engine;
    EXPECT_EQ(eng::layer_from_name("NPCs"), 13);
    EXPECT_EQ(eng::layer_from_name("Default"), 0);
    EXPECT_EQ(eng::layer_from_name("Nothing"), -1);
    EXPECT_EQ(eng::layer_from_name(""), -1) << "unnamed layers are not found by an empty name";
    eng::set_layer_name(8, "Player");
    EXPECT_EQ(eng::layer_name(8), "Player");
    // Names are joined bit by bit: layers 13 and 8 give 8192 + 256 = 8448.
    EXPECT_EQ(eng::layer_mask({"NPCs", "Player"}), eng::layer_bit(13) | eng::layer_bit(8));
    // An unknown name adds no bit and leaves the rest of the mask usable.
    EXPECT_EQ(eng::layer_mask({"NPCs", "Nothing"}), eng::layer_bit(13));
    EXPECT_FALSE(engine.log().lines().empty()) << "an unknown name is logged";
    // Layers run from 0 to 31, one for each bit of the mask, so numbers on either side must be
    // ignored rather than stored.
    eng::set_layer_name(32, "Beyond");
    eng::set_layer_name(-1, "Below");
    EXPECT_EQ(eng::layer_from_name("Beyond"), -1);
    EXPECT_EQ(eng::layer_name(40), "");
    // Shifting a 32-bit value by 32 is undefined in C++, so the function has to answer 0 itself.
    EXPECT_EQ(eng::layer_bit(32), 0u);
    // The names outlive this test's engine; without the reset "Player" would still be known to
    // tests that run later.
    eng::reset_layer_names();
    EXPECT_EQ(eng::layer_from_name("Player"), -1);
}

}  // namespace
