#pragma once
// Turns walkable boxes, walkable ground triangles and obstacle boxes (world space) into a single-tile
// Detour mesh.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/navigation.h"

class dtNavMesh;

namespace eng {

// Corner i has the box's +x half when bit 0 is set, +y for bit 1, +z for bit 2.
using BoxCorners = std::array<Vec3, 8>;

struct NavGeometry {
    struct Surface {
        BoxCorners corners;
        int area = 0;
        friend bool operator==(const Surface&, const Surface&) = default;
    };
    // Triangles of ground (a terrain's), world space, walkable in the area where not too steep.
    struct Ground {
        std::vector<Vec3> points;
        std::vector<std::uint32_t> triangles;
        int area = 0;
        friend bool operator==(const Ground&, const Ground&) = default;
    };
    std::vector<Surface> surfaces;
    std::vector<Ground> grounds;
    std::vector<BoxCorners> obstacles;
    // Nothing to walk on.
    bool empty() const { return surfaces.empty() && grounds.empty(); }
    friend bool operator==(const NavGeometry&, const NavGeometry&) = default;
};

struct NavMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

// Recast's polygons and their height detail, on the voxel grid they were built on: what a mesh is
// made from, and what a navigation bake stores. Arrays as Recast lays them out (rcPolyMesh,
// rcPolyMeshDetail), with areas already our surface areas and flags their bits.
struct NavPolyData {
    static constexpr int verts_per_poly = 6;
    std::array<float, 3> bmin{}, bmax{};
    float cell_size = 0, cell_height = 0;
    float walkable_height = 0, walkable_radius = 0, walkable_climb = 0;
    std::vector<std::uint16_t> verts;          // x, y, z grid coordinates per vertex
    std::vector<std::uint16_t> polys;          // per polygon: verts_per_poly vertex indices, then as many neighbours
    std::vector<std::uint16_t> flags;          // per polygon
    std::vector<std::uint8_t> areas;           // per polygon
    std::vector<std::uint32_t> detail_meshes;  // per polygon: first vertex, vertex count, first triangle, triangle count
    std::vector<float> detail_verts;           // x, y, z per detail vertex
    std::vector<std::uint8_t> detail_tris;     // per triangle: three local vertex indices and edge flags
    int polygon_count() const { return static_cast<int>(areas.size()); }
    friend bool operator==(const NavPolyData&, const NavPolyData&) = default;
};

// Builds the polygons of the geometry into out. False with error set when the build fails; false with
// no error when there is nothing to walk on.
bool build_nav_polys(const NavGeometry& geometry, const NavBuildSettings& settings, NavPolyData& out,
                     std::string& error);

// The Detour mesh of polygons, or nullptr with error set. The polygons must be consistent (as a build
// gives them, or as check_nav_polys passes them).
NavMeshPtr make_nav_mesh(const NavPolyData& polys, std::string& error);

// The mesh, or nullptr with error set. Geometry without any walkable ground gives nullptr and no error.
// Polygon flags carry bit min(area, 15); polygon areas are the surfaces' area types.
NavMeshPtr build_nav_mesh(const NavGeometry& geometry, const NavBuildSettings& settings, int& polygon_count,
                          std::string& error);

// Flags a polygon of this area carries.
inline unsigned short nav_area_flag(int area) { return static_cast<unsigned short>(1u << (area < 15 ? area : 15)); }
// Include flags that admit the areas of a 32-bit mask (areas 15..31 share one flag).
inline unsigned short nav_include_flags(std::uint32_t mask) {
    return static_cast<unsigned short>((mask & 0x7FFFu) | ((mask >> 15) != 0 ? 0x8000u : 0u));
}

}  // namespace eng
