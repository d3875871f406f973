// Terrains: heights files read back as written and hostile ones refused with the file and a reason (the
// terrain then flat ground); the height field is solid for rays and characters, slopes included, and
// walkable ground for navigation at its own heights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "engine/terrain/terrain_reader.h"
#include "engine/terrain/terrains.h"
#include "platform/engine/all.h"
#include "platform/engine/navigation.h"
#include "platform/engine/physics.h"
#include "platform/engine/terrain.h"

namespace {

using eng::Vec3;

// A grid rising along x at slope metres per metre from x = 0 (flat before it), 1 m between points,
// the layers' shares changing along z.
std::shared_ptr<eng::HeightField> ramp(int columns, int rows, float slope) {
    auto f = std::make_shared<eng::HeightField>();
    f->columns = columns;
    f->rows = rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // The column at (columns - 1) / 2 lands on x = 0, so an odd count puts a point exactly
            // at the foot of the slope. With 5 columns x runs from -2 to 2, and a slope of 0.5
            // gives each row the heights 0, 0, 0, 0.5, 1.
            const float x = static_cast<float>(c) - static_cast<float>(columns - 1) / 2;
            f->heights.push_back(std::max(0.0f, x) * slope);
            // The first two shares add up to 255 in every row, 255 and 0 in row 0, 252 and 3 in
            // row 3, so no point is left without a layer. The casts hold this for up to 256 rows.
            f->shares.push_back({static_cast<std::uint8_t>(255 - r), static_cast<std::uint8_t>(r), 0, 0});
        }
    f->low = 0;
    // The last point lies in the last column, where x is greatest, so for a slope of zero or more
    // it is the highest.
    f->high = f->heights.back();
    return f;
}

// Overwrites sizeof(T) bytes in place, in the machine's own byte order. There is no bounds check:
// at + sizeof(T) must lie inside bytes. Callers spell out T so that the width written is the
// field's width, whatever the literal's type.
template <class T>
void poke(std::string& bytes, std::size_t at, T value) {
    // Copied bytewise because the offset need not be aligned for T.
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

TEST(TerrainFile, WhatIsWrittenReadsBackAndHostileFilesAreRefusedWithAReason) {
    const auto field = ramp(5, 4, 0.5f);
    const std::string good = eng::encode_terrain(*field);
    std::string error;
    auto back = eng::read_terrain(good, "t.terrain", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->columns, 5);
    EXPECT_EQ(back->rows, 4);
    // Compared with a tolerance because the file keeps a height in 2 bytes, scaled by the height
    // step, so a height can come back slightly rounded.
    for (std::size_t i = 0; i < field->heights.size(); ++i) EXPECT_NEAR(back->heights[i], field->heights[i], 1e-3f);
    EXPECT_EQ(back->heights[0], 0) << "the ground's own height stays exact";
    EXPECT_EQ(back->shares, field->shares);
    EXPECT_EQ(back->low, 0);
    // The outermost column is at x = 2, and 2 * 0.5 = 1.
    EXPECT_EQ(back->high, 1);

    // The offsets poked below lie before this: version at 4, columns at 8, rows at 12, height step
    // at 16. With 20 points the heights fill bytes 20 to 59 and the shares start at 60, 4 bytes a
    // point.
    constexpr std::size_t points = 20;  // the heights start here, the shares 2 bytes a point later
    // One way to spoil a good file: damage edits a copy of the bytes, and reason is a piece of the
    // message the reader must then give.
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* reason;
    };
    // A const float is no constant expression, so the lambda using it has to capture it; points is
    // constexpr and needs no capture.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each case breaks one thing, so the refusal can be tied to it. 1025 rows is still an allowed
    // side, so that case gets past the size check and fails on length instead: 5 * 1025 = 5125
    // points. Points are stored row by row, so point 7 of a grid 5 wide is column 2, row 1, which
    // the message calls "2, 1"; zeroing its 4 bytes clears all its shares at once.
    const std::vector<Case> cases = {
        {"empty", [](std::string& b) { b.clear(); }, "shorter than a terrain file's header"},
        {"another kind of file", [](std::string& b) { b[0] = 'P'; }, "not a terrain file"},
        {"a later version", [](std::string& b) { poke<std::uint32_t>(b, 4, 2); }, "version 2, not 1"},
        {"one column", [](std::string& b) { poke<std::uint32_t>(b, 8, 1); }, "1 x 4 points"},
        {"a huge grid", [](std::string& b) { poke<std::uint32_t>(b, 12, 0xFFFFFFFFu); }, "each side needs 2 to 1025"},
        {"more rows than written", [](std::string& b) { poke<std::uint32_t>(b, 12, 1025); },
         "ends inside its 5125 points"},
        {"cut short", [](std::string& b) { b.resize(b.size() - 1); }, "ends inside its 20 points"},
        {"bytes after the end", [](std::string& b) { b += "xyz"; }, "3 bytes after its last point"},
        {"a step that is not a number", [&](std::string& b) { poke<float>(b, 16, nan); },
         "height step must be above 0"},
        {"a step of nothing", [](std::string& b) { poke<float>(b, 16, 0.0f); }, "height step must be above 0"},
        {"heights out of reach", [](std::string& b) { poke<float>(b, 16, 1.0f); }, "reach at most ±10000 m"},
        {"a point of no layer", [](std::string& b) { poke<std::uint32_t>(b, points + 20 * 2 + 7 * 4, 0); },
         "point 2, 1 has no share"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one case's damage out of the next.
        std::string bytes = good;
        c.damage(bytes);
        // Cleared so that the message of the case before cannot satisfy the checks below.
        error.clear();
        EXPECT_FALSE(eng::read_terrain(bytes, "t.terrain", error)) << c.what;
        // rfind from position 0 can match only at the start, so this asks whether the message
        // begins with the file's name.
        EXPECT_EQ(error.rfind("t.terrain: ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(TerrainFile, AFileThatCannotBeUsedLeavesFlatGroundAndIsSaidOnce) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("terrain_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "terrain");
    // The stream is a temporary, closed at the end of this statement, so the bytes are on file
    // before a terrain reads them. Four bytes end well inside the header.
    std::ofstream(folder / "terrain" / "broken.terrain") << "TERR";
    // The folder is set without an engine and so outlasts this test's one. The last line of the
    // test points it back at the source tree's assets for the tests that follow.
    eng::install_terrains(folder.string());
    eng::Engine engine;
    eng::register_terrain_components();
    struct Case {
        const char* heights;
        const char* said;
    };
    for (const Case& c :
         {Case{"broken", "broken.terrain: shorter than"}, Case{"missing", "missing.terrain: no such terrain file"},
          Case{"../up", "is not a plain terrain name"}}) {
        auto* t = engine.create_object("Ground")->add_component<eng::Terrain>();
        t->heights = c.heights;
        engine.advance(0);
        // Switching off and on gives the terrain another occasion to read its file and complain;
        // the count below has to stay at 1 all the same.
        t->set_enabled(false);
        t->set_enabled(true);
        EXPECT_EQ(t->field(), eng::HeightField::flat()) << c.heights;
        int said = 0;
        for (const auto& l : engine.log().lines()) said += l.text.find(c.said) != std::string::npos;
        EXPECT_EQ(said, 1) << c.heights << " is said once, with its file and reason";
    }
    std::filesystem::remove_all(folder);
    eng::install_terrains(std::string(SHOOTER_SOURCE_DIR) + "/assets");
}

// A 41 x 41 m terrain, flat for x < 0 and rising beyond, on an object at (0, 1, 0).
class TerrainWorld : public ::testing::Test {
protected:
    // Builds the ground the tests stand on. 41 points over 40 m make cells of 1 m, reaching 20 m
    // each way from the object. Since the object is raised by 1, the ground in world space is 1 +
    // max(0, x) * slope, the formula the tests repeat. The object owns the returned component, so
    // the pointer is good only until that object is destroyed.
    eng::Terrain* terrain(float slope) {
        eng::register_terrain_components();
        eng::Object* o = engine.create_object("Ground");
        o->set_position({0, 1, 0});
        o->set_tag("Terrain");
        auto* t = o->add_component<eng::Terrain>();
        t->size = {40, 40};
        t->set_field(ramp(41, 41, slope));
        o->add_component<eng::TerrainCollider>();
        return t;
    }
    eng::Engine engine;
};

TEST_F(TerrainWorld, RaysHitTheGroundFromAboveAtItsHeightAndPassFromBelow) {
    terrain(0.5f);
    eng::Physics& physics = eng::physics(engine);
    struct Case {
        Vec3 from, direction;
        bool hits;
        Vec3 point;
    };
    const Vec3 down{0, -1, 0};
    // The level ray at height 2 meets the slope where 1 + x * 0.5 = 2, so at x = 2. The point at x
    // = 10.5 lies between grid points and checks interpolation: 1 + 10.5 * 0.5 = 6.25.
    const Case cases[] = {
        {{-5, 10, 3}, down, true, {-5, 1, 3}},                  // the flat part
        {{4, 10, -7.5f}, down, true, {4, 3, -7.5f}},            // the slope: 1 + 4 * 0.5
        {{10.5f, 10, 2.5f}, down, true, {10.5f, 6.25f, 2.5f}},  // inside a cell
        {{-10, 2, 0}, {1, 0, 0}, true, {2, 2, 0}},              // along the ground into the rising slope
        {{4, -5, 0}, {0, 1, 0}, false, {}},                     // from below: out of the ground
        {{30, 10, 0}, down, false, {}},                         // beyond its edge
    };
    for (const Case& c : cases) {
        auto hit = physics.ray_cast(c.from, c.direction, 100);
        ASSERT_EQ(hit.has_value(), c.hits) << c.from.x << ", " << c.from.z;
        if (!hit) continue;
        EXPECT_TRUE(eng::approx_equal(hit->point, c.point, 1e-3f))
            << hit->point.x << ", " << hit->point.y << ", " << hit->point.z;
        EXPECT_EQ(hit->object->name(), "Ground");
        // Hits on the flat part are left out, as their normal points straight up. For a slope of
        // 0.5 the normal is (-0.5, 1, 0) divided by its length 1.118, which gives x = -0.4472.
        if (c.point.x > 0.01f) {
            EXPECT_NEAR(hit->normal.x, -0.4472f, 1e-3f) << "the slope's normal leans back";
        }
    }
}

TEST_F(TerrainWorld, ACharacterStandsOnASlopeAndClimbsItOnlyWhereItIsGentle) {
    struct Case {
        float slope;
        float x;  // where it is put
        bool climbs;
    };
    // The gentle case starts on the slope itself, at ground height 1 + 3 * 0.4 = 2.2. The steep
    // one starts on the flat and walks towards the foot of the slope at x = 0; unhindered it would
    // end at x = 1.
    for (const Case c : {Case{0.4f, 3, true}, Case{2.0f, -3, false}}) {  // about 22 and 63 degrees
        eng::Terrain* t = terrain(c.slope);
        const float ground = 1 + std::max(0.0f, c.x) * c.slope;
        eng::Object* player = engine.create_object("player");
        player->set_position({c.x, ground + 0.5f, 0});
        auto* body = player->add_component<eng::CharacterBody>();
        // Lifts the capsule above the object's origin, so that position().y can be compared
        // directly with the height of the ground.
        body->center = {0, 1, 0};
        // Up to 3 m of downward movement is asked for, far more than the 0.5 m drop, so the rest
        // of the moves press the standing body against the slope and would show any sliding.
        for (int i = 0; i < 30; ++i) {
            body->move({0, -0.1f, 0});
            engine.advance(0.02f);
        }
        EXPECT_TRUE(body->is_grounded()) << c.slope;
        EXPECT_NEAR(player->position().y, ground, 0.1f) << "stands where it was put, without sliding";
        EXPECT_NEAR(player->position().x, c.x, 0.01f);
        // Walking 4 m along +x, up the slope.
        for (int i = 0; i < 40; ++i) {
            body->move({0.1f, -0.1f, 0});
            engine.advance(0.02f);
        }
        const Vec3 p = player->position();
        if (c.climbs) {
            EXPECT_GT(p.x, c.x + 3) << "most of the walk is made along the slope";
            EXPECT_NEAR(p.y, 1 + p.x * c.slope, 0.15f) << "it keeps to the ground on the way up";
            EXPECT_TRUE(body->is_grounded());
        } else {
            EXPECT_LT(p.x, 0.5f) << "too steep to climb";
            EXPECT_LT(p.y, 2.0f);
        }
        // The next case builds another ground at the same place in the same engine, so both
        // objects have to go first.
        engine.destroy(player);
        engine.destroy(&t->object());
        engine.advance(0);
    }
}

TEST_F(TerrainWorld, ACharacterWalksAcrossGentlyRollingGroundInEveryDirection) {
    // Ground like a level's open ground between its pads: a few centimetres of swell over 2 m cells,
    // dips and rises of 1 to 5 percent. A capsule grazing such slopes must not stop on them.
    eng::register_terrain_components();
    auto f = std::make_shared<eng::HeightField>();
    f->columns = f->rows = 41;
    for (int r = 0; r < f->rows; ++r)
        for (int c = 0; c < f->columns; ++c) {
            const float x = static_cast<float>(c) * 2, z = static_cast<float>(r) * 2;
            // The two waves add up to at most 0.09 m either way, which the 0.15 m tolerance on the
            // final height covers.
            f->heights.push_back(0.06f * std::sin(x * 0.45f) * std::cos(z * 0.3f) + 0.03f * std::sin(z * 0.8f + 1));
            f->shares.push_back({255, 0, 0, 0});
        }
    // This field is filled by hand, so its bounds are taken from the heights themselves; the
    // highest point can be anywhere.
    f->low = *std::min_element(f->heights.begin(), f->heights.end());
    f->high = *std::max_element(f->heights.begin(), f->heights.end());
    eng::Object* ground = engine.create_object("Ground");
    auto* t = ground->add_component<eng::Terrain>();
    t->size = {80, 80};
    t->set_field(f);
    ground->add_component<eng::TerrainCollider>();

    eng::Object* player = engine.create_object("player");
    auto* body = player->add_component<eng::CharacterBody>();
    body->radius = 0.4f;
    body->height = 1.8f;
    // The one frame this test runs. The moves below follow each other without frames between them.
    engine.advance(0);
    // About 1 / sqrt(2), so the diagonal directions have length 1 too and the same distance is
    // expected along them.
    const float d = 0.7071f;
    const Vec3 directions[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1},  {0, 0, -1},
                               {d, 0, d}, {-d, 0, d}, {d, 0, -d}, {-d, 0, -d}};
    for (const Vec3 start : {Vec3{0, 1, 0}, Vec3{-7, 1, 5}, Vec3{9, 1, -11}})
        for (const Vec3 dir : directions) {
            player->set_position(start);
            // Ten moves of 0.1 m cover the drop from y = 1 to where the capsule rests, its middle
            // at about half its height of 1.8 m above the ground.
            for (int i = 0; i < 10; ++i) body->move({0, -0.1f, 0});
            ASSERT_TRUE(body->is_grounded());
            // 12 m at a run, 0.12 m a frame, with a controller's gravity.
            for (int i = 0; i < 100; ++i) body->move(dir * 0.12f + Vec3{0, -0.1f, 0});
            const Vec3 p = player->position();
            // The dot product measures progress along the intended direction, so sliding off
            // sideways does not count. 100 moves of 0.12 m make 12 m, which leaves half a metre
            // for losses on the swells.
            EXPECT_GT(eng::dot(p - start, dir), 11.5f)
                << "from (" << start.x << ", " << start.z << ") along (" << dir.x << ", " << dir.z
                << ") it stopped at (" << p.x << ", " << p.z << ")";
            EXPECT_TRUE(body->is_grounded());
            EXPECT_NEAR(p.y, 0.92f, 0.15f) << "it keeps to the ground";
        }
}

TEST_F(TerrainWorld, NavigationWalksTheGroundAtItsOwnHeights) {
    eng::register_navigation_components();
    eng::Terrain* t = terrain(0.3f);
    eng::Navigation& nav = eng::navigation(engine);
    ASSERT_TRUE(nav.has_mesh());
    for (float x : {-10.0f, 5.0f, 12.0f}) {
        const float ground = 1 + std::max(0.0f, x) * 0.3f;
        // Asked from half a metre above the ground, so the answer has to come down to the surface:
        // 1 at x = -10, 2.5 at x = 5 and 4.6 at x = 12.
        const eng::NavHit hit = nav.nearest_point({x, ground + 0.5f, 0}, 1);
        ASSERT_TRUE(hit.found) << x;
        EXPECT_NEAR(hit.position.y, ground, 0.15f) << "on the ground, not a voxel above it: " << x;
        EXPECT_NEAR(hit.position.x, x, 0.2f) << x;
    }
    // Switched off, the ground goes from the mesh.
    t->set_enabled(false);
    // This terrain is the engine's only ground, so nothing walkable remains. No frame runs in
    // between: the question itself must see the change.
    EXPECT_FALSE(nav.has_mesh());
}

}  // namespace
