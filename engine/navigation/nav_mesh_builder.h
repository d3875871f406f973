#pragma once
// Turns walkable boxes and obstacle boxes (world-space corners) into a single-tile Detour mesh.
#include <array>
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
    std::vector<Surface> surfaces;
    std::vector<BoxCorners> obstacles;
    friend bool operator==(const NavGeometry&, const NavGeometry&) = default;
};

struct NavMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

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
