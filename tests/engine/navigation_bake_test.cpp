// Navigation bakes as files: what is written reads back as the same polygons and makes the mesh a
// build makes; a damaged or hostile file is refused as a whole with a reason, never read past its end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "engine/navigation/nav_bake.h"
#include "platform/engine/terrain.h"

namespace {

using eng::NavBakeEntry;
using eng::NavPolyData;

// A small world of boxes and terrain is built into navigation polygons, which are encoded to
// bytes, decoded again and compared. The refusal tests start from that good result and damage one
// thing at a time, either in the bytes or in the polygon arrays, and look for the matching reason.
// Byte damage is followed by a new checksum where the fault lies behind the checksum test. ground
// and two_entries supply the same input on each call, so hashes and polygon counts from separate
// calls can be compared.
eng::BoxCorners box(eng::Vec3 center, eng::Vec3 size) {
    eng::BoxCorners c;
    // Bits 0, 1 and 2 of the index choose the high side in x, y and z. Corner 3 of a box is
    // therefore high in x and y and low in z: (10, 0, -10) for the floor below.
    for (int i = 0; i < 8; ++i)
        c[i] = center + eng::Vec3{(i & 1 ? 0.5f : -0.5f) * size.x, (i & 2 ? 0.5f : -0.5f) * size.y,
                                  (i & 4 ? 0.5f : -0.5f) * size.z};
    return c;
}

// A floor with a rock in it, an island of another area, and a hill of terrain.
eng::NavGeometry ground() {
    eng::NavGeometry g;
    // Half the box's height above its centre puts the walkable top at y = 0, where the rock below
    // also begins.
    g.surfaces.push_back({box({0, -0.5f, 0}, {20, 1, 20}), 0});
    // Spans x from 27 to 33, well clear of the floor's edge at 10, so the two surfaces do not
    // touch.
    g.surfaces.push_back({box({30, -0.5f, 0}, {6, 1, 6}), 3});
    eng::HeightField hill;
    hill.columns = hill.rows = 9;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
            // A dome of 9 by 9 heights: 1.5 at the centre sample, falling to 1.5 - 0.04 * 32 =
            // 0.22 at the corners.
            hill.heights.push_back(1.5f - 0.04f * static_cast<float>((c - 4) * (c - 4) + (r - 4) * (r - 4)));
            hill.shares.push_back({255, 0, 0, 0});
        }
    eng::TerrainMesh mesh = eng::terrain_mesh(hill, {16, 16});
    // Shifts the hill along z to keep it apart from the floor.
    for (eng::Vec3& p : mesh.points) p.z -= 30;
    g.grounds.push_back({mesh.points, mesh.triangles, 0});
    g.obstacles.push_back(box({2, 1, 2}, {3, 2, 3}));
    return g;
}

// One entry with real polygons and a part name, and one with neither, so the tests also cover an
// empty mesh. The byte offsets used further down depend on this order and on the length of the
// name.
std::vector<NavBakeEntry> two_entries() {
    const eng::NavBuildSettings settings;
    std::vector<NavBakeEntry> entries(2);
    std::string error;
    entries[0].input_hash = eng::nav_input_hash(ground(), settings);
    entries[0].part = "Levels/L0";
    EXPECT_TRUE(eng::build_nav_polys(ground(), settings, entries[0].polys, error)) << error;
    entries[1].input_hash = 7;  // nothing to walk on: no polygons
    return entries;
}

// Writes the checksum anew, so a change reaches the checks behind it.
void reseal(std::string& bytes) {
    // A 64-bit FNV-1a hash over everything but the last 8 bytes, which hold the result. It has to
    // match what the encoder writes, or the resealed cases would stop at the checksum. The bytes
    // must number at least 8, or the copy below would start before the buffer.
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i + 8 < bytes.size(); ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 0x100000001b3ull;
    std::memcpy(bytes.data() + bytes.size() - 8, &h, 8);
}

// Overwrites as many bytes as T has, so callers name the type where a bare literal could have
// another width. The whole value has to fit inside the string.
template <class T>
void poke(std::string& bytes, std::size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

TEST(NavigationBake, WhatIsWrittenReadsBackAndMakesTheMeshABuildMakes) {
    const auto entries = two_entries();
    std::string error;
    auto back = eng::decode_nav_bake(eng::encode_nav_bake(entries), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, entries);
    int built_polygons = 0;
    // Default settings here, as in two_entries, so the direct build and the baked polygons must
    // have the same count.
    ASSERT_TRUE(eng::build_nav_mesh(ground(), {}, built_polygons, error));
    EXPECT_GT(built_polygons, 0);
    EXPECT_EQ((*back)[0].polys.polygon_count(), built_polygons);
    EXPECT_TRUE(eng::make_nav_mesh((*back)[0].polys, error)) << error;
}

TEST(NavigationBake, TheInputHashFollowsEveryInput) {
    const eng::NavBuildSettings settings;
    const std::uint64_t h = eng::nav_input_hash(ground(), settings);
    // ground() builds its geometry anew, so equal hashes show that the hash depends on content and
    // not on where it is stored.
    EXPECT_EQ(eng::nav_input_hash(ground(), settings), h);
    // Each change touches one input, down to a thousandth of a unit in one point. Swapping two
    // surfaces counts as a change too, so the hash depends on order.
    const std::vector<std::function<void(eng::NavGeometry&, eng::NavBuildSettings&)>> changes = {
        [](auto& g, auto&) { g.surfaces[0].corners[3].y += 0.001f; },
        [](auto& g, auto&) { g.surfaces[1].area = 4; },
        [](auto& g, auto&) { g.grounds[0].points[40].y += 0.001f; },
        [](auto& g, auto&) { g.grounds[0].area = 2; },
        [](auto& g, auto&) { g.obstacles.clear(); },
        [](auto& g, auto&) { std::swap(g.surfaces[0], g.surfaces[1]); },
        [](auto&, auto& s) { s.agent_radius = 0.6f; },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Fresh copies, so the changes do not add up and could not hide one another.
        eng::NavGeometry g = ground();
        eng::NavBuildSettings s = settings;
        changes[i](g, s);
        EXPECT_NE(eng::nav_input_hash(g, s), h) << "change " << i;
    }
}

TEST(NavigationBake, DamagedOrHostileFilesAreRefusedWithAReason) {
    const std::string good = eng::encode_nav_bake(two_entries());
    // Offsets into the first entry: 12 bytes of header, then its hash, part name length and name.
    constexpr std::size_t entry = 12, part = entry + 12, counts = part + 9 + 11 * 4;  // counts: per poly, verts, polys, ...
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* reason;
    };
    // The cases without reseal show the order of the checks: the kind of file and the version are
    // reported ahead of the checksum. The huge counts are resealed and must be refused for running
    // past the end of the bytes.
    const std::vector<Case> cases = {
        {"empty", [](std::string& b) { b.clear(); }, "not a navigation bake"},
        {"another kind of file", [](std::string& b) { b[0] = '{'; }, "not a navigation bake"},
        {"a later version", [](std::string& b) { poke<std::uint32_t>(b, 4, 2); }, "format version 2"},
        {"a flipped bit", [](std::string& b) { b[b.size() / 2] ^= 4; }, "checksum does not match"},
        {"cut short", [](std::string& b) { b.resize(b.size() - 100); }, "checksum does not match"},
        {"cut short, resealed", [](std::string& b) { b.resize(b.size() - 100); reseal(b); }, "ends inside"},
        {"bytes after the end", [](std::string& b) { b.insert(b.size() - 8, "xyz"); reseal(b); }, "3 bytes after the last mesh"},
        {"a huge mesh count", [](std::string& b) { poke<std::uint32_t>(b, 8, 0xFFFFFFFFu); reseal(b); }, "more than 64"},
        {"more meshes than written", [](std::string& b) { poke<std::uint32_t>(b, 8, 3); reseal(b); }, "ends inside"},
        {"a huge part name", [](std::string& b) { poke<std::uint32_t>(b, entry + 8, 1u << 30); reseal(b); }, "part name of"},
        {"seven corners a polygon", [&](std::string& b) { poke<std::uint32_t>(b, counts, 7); reseal(b); }, "corners per polygon"},
        {"a huge vertex count", [&](std::string& b) { poke<std::uint32_t>(b, counts + 4, 0x40000000u); reseal(b); }, "ends inside the vertices"},
        {"a huge polygon count", [&](std::string& b) { poke<std::uint32_t>(b, counts + 8, 0x7FFFFFFFu); reseal(b); }, "ends inside the polygons"},
        {"a NaN bound", [&](std::string& b) { poke(b, part + 9, std::numeric_limits<float>::quiet_NaN()); reseal(b); }, "bounds are not finite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        c.damage(bytes);
        std::string error;
        EXPECT_FALSE(eng::decode_nav_bake(bytes, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // Any cut, resealed or not, is refused.
    for (std::size_t n = 0; n < good.size(); n += 7) {
        std::string bytes = good.substr(0, n);
        std::string error;
        EXPECT_FALSE(eng::decode_nav_bake(bytes, error)) << n;
        // 12 bytes of header and 8 of checksum make 20; shorter cuts have no room for both and are
        // tried only as they are.
        if (bytes.size() >= 20) {
            reseal(bytes);
            EXPECT_FALSE(eng::decode_nav_bake(bytes, error)) << n;
        }
    }
}

TEST(NavigationBake, PolygonsThatDoNotFitTogetherAreRefused) {
    const NavPolyData good = two_entries()[0].polys;
    // The undamaged polygons must pass first, so a later refusal can only come from the damage.
    ASSERT_EQ(eng::check_nav_polys(good), "");
    // A polygon is stored as this many corner indices followed by as many neighbour indices, so
    // polys[nvp] is the first polygon's first neighbour.
    const int nvp = NavPolyData::verts_per_poly;
    struct Case {
        const char* what;
        std::function<void(NavPolyData&)> damage;
        const char* reason;
    };
    // detail_meshes holds four numbers a polygon: first vertex, vertex count, first triangle and
    // triangle count. detail_tris holds four bytes a triangle, three corners and the edge flags,
    // hence the * 4 and the + 3. The last case clears the polygon arrays together, so their sizes
    // still agree and the check for leftover vertices is reached.
    const std::vector<Case> cases = {
        {"a corner past the vertices", [](NavPolyData& p) { p.polys[1] = static_cast<std::uint16_t>(p.verts.size() / 3); }, "corner index out of range"},
        {"two corners", [](NavPolyData& p) { p.polys[2] = 0xFFFF; }, "fewer than 3 corners"},
        {"a neighbour past the polygons", [&](NavPolyData& p) { p.polys[nvp] = static_cast<std::uint16_t>(p.areas.size()); }, "neighbour index out of range"},
        {"a portal to another tile", [&](NavPolyData& p) { p.polys[nvp] = 0x8001; }, "neighbour index out of range"},
        {"area 40", [](NavPolyData& p) { p.areas[0] = 40; }, "area out of range"},
        {"detail vertices past the end", [](NavPolyData& p) { p.detail_meshes[0] = static_cast<std::uint32_t>(p.detail_verts.size()); }, "detail vertices out of range"},
        {"fewer detail vertices than corners", [](NavPolyData& p) { p.detail_meshes[1] = 2; }, "detail vertices out of range"},
        {"no detail triangles", [](NavPolyData& p) { p.detail_meshes[3] = 0; }, "detail triangles out of range"},
        {"detail triangles past the end", [](NavPolyData& p) { p.detail_meshes[2] = static_cast<std::uint32_t>(p.detail_tris.size()); }, "detail triangles out of range"},
        {"a detail corner past its vertices", [](NavPolyData& p) { p.detail_tris[p.detail_meshes[2] * 4] = 200; }, "detail triangle corner out of range"},
        {"a detail vertex far away", [](NavPolyData& p) { p.detail_verts[1] = 1e30f; }, "outside the bounds"},
        {"no boundary edge", [](NavPolyData& p) { for (std::uint32_t t = 0; t < p.detail_meshes[3]; ++t) p.detail_tris[(p.detail_meshes[2] + t) * 4 + 3] = 0; }, "no detail triangle edge on its boundary"},
        {"an infinite detail vertex", [](NavPolyData& p) { p.detail_verts[0] = INFINITY; }, "outside the bounds"},
        {"a cell size of 0", [](NavPolyData& p) { p.cell_size = 0; }, "cell size"},
        {"huge cells", [](NavPolyData& p) { p.cell_size = 1e21f; }, "cell size"},
        {"bounds far away", [](NavPolyData& p) { p.bmin[0] = -1e9f; }, "beyond a million units"},
        {"bounds of no width", [](NavPolyData& p) { p.bmax[2] = p.bmin[2]; }, "no width"},
        {"bounds wider than the grid", [](NavPolyData& p) { p.bmax[0] = p.bmin[0] + 1e6f; }, "wider than the grid"},
        {"a negative agent", [](NavPolyData& p) { p.walkable_radius = -1; }, "agent sizes"},
        {"flags missing", [](NavPolyData& p) { p.flags.pop_back(); }, "array sizes"},
        {"vertices without polygons", [](NavPolyData& p) { p.areas.clear(); p.flags.clear(); p.polys.clear(); p.detail_meshes.clear(); }, "vertices without polygons"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavPolyData p = good;
        c.damage(p);
        EXPECT_NE(eng::check_nav_polys(p).find(c.reason), std::string::npos) << eng::check_nav_polys(p);
        // And as a file: the same polygons are refused there.
        std::vector<NavBakeEntry> entries{{1, "", p}};
        std::string error;
        // The case with a flag missing is checked only in memory; the trip through a file is made
        // when there is one flag for each area.
        if (p.flags.size() == p.areas.size()) {
            // The encoder gives the damaged polygons a matching checksum, so the refusal has to
            // come from the polygons themselves.
            EXPECT_FALSE(eng::decode_nav_bake(eng::encode_nav_bake(entries), error));
        }
    }
}

}  // namespace
