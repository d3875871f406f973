#include "engine/navigation/nav_mesh_builder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace eng {

void NavMeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

namespace {

// Keeps Recast's error lines for our log.
class BuildContext : public rcContext {
public:
    std::string errors;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category != RC_LOG_ERROR) return;
        if (!errors.empty()) errors += "; ";
        errors.append(msg, static_cast<std::size_t>(len));
    }
};

template <class T, void (*Free)(T*)>
struct RcDeleter {
    void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, RcDeleter<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield = std::unique_ptr<rcCompactHeightfield, RcDeleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, RcDeleter<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, RcDeleter<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail = std::unique_ptr<rcPolyMeshDetail, RcDeleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// The six faces of a box, each as corners in order around it.
constexpr int box_faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};

Vec3 box_center(const BoxCorners& c) {
    Vec3 sum;
    for (auto& p : c) sum += p;
    return sum / 8.0f;
}

// Solid triangles of every surface box; the faces that point up (within the slope) walkable in the
// surface's area, stored as Recast area area + 1 so that 0 stays "not walkable".
void append_surface(const NavGeometry::Surface& s, float min_up, std::vector<float>& verts, std::vector<int>& tris,
                    std::vector<unsigned char>& areas) {
    const int base = static_cast<int>(verts.size() / 3);
    for (const Vec3& p : s.corners) verts.insert(verts.end(), {p.x, p.y, p.z});
    const Vec3 mid = box_center(s.corners);
    for (const auto& f : box_faces) {
        const Vec3 a = s.corners[f[0]], b = s.corners[f[1]], c = s.corners[f[2]], d = s.corners[f[3]];
        Vec3 n = cross(b - a, c - a).normalized();
        const Vec3 outward = (a + b + c + d) / 4.0f - mid;
        if (dot(n, outward) < 0) n = -n;
        const bool walkable = dot(outward, outward) > 1e-12f && n.y >= min_up;
        const unsigned char area = walkable ? static_cast<unsigned char>(s.area + 1) : RC_NULL_AREA;
        tris.insert(tris.end(), {base + f[0], base + f[1], base + f[2], base + f[0], base + f[2], base + f[3]});
        areas.insert(areas.end(), {area, area});
    }
}

// A terrain's triangles, those that face up within the slope walkable in its area.
void append_ground(const NavGeometry::Ground& g, float min_up, std::vector<float>& verts, std::vector<int>& tris,
                   std::vector<unsigned char>& areas) {
    const int base = static_cast<int>(verts.size() / 3);
    for (const Vec3& p : g.points) verts.insert(verts.end(), {p.x, p.y, p.z});
    for (std::size_t i = 0; i + 2 < g.triangles.size(); i += 3) {
        const Vec3 a = g.points[g.triangles[i]], b = g.points[g.triangles[i + 1]], c = g.points[g.triangles[i + 2]];
        const Vec3 n = cross(b - a, c - a).normalized();
        areas.push_back(n.y >= min_up ? static_cast<unsigned char>(g.area + 1) : RC_NULL_AREA);
        for (int k = 0; k < 3; ++k) tris.push_back(base + static_cast<int>(g.triangles[i + k]));
    }
}

// Recast samples its height detail from the voxel grid, so on sloping ground the mesh floats up to a
// voxel above it; the detail vertices that lie on a ground's triangles take the ground's own height
// there, so that agents walk on the terrain rather than above it.
void snap_to_grounds(const NavGeometry& geometry, float cell_height, std::vector<float>& detail_verts) {
    if (geometry.grounds.empty() || detail_verts.empty()) return;
    struct Tri {
        Vec3 a, b, c;
    };
    std::vector<Tri> tris;
    float min_x = std::numeric_limits<float>::max(), min_z = min_x, max_x = std::numeric_limits<float>::lowest(), max_z = max_x;
    for (const auto& g : geometry.grounds)
        for (std::size_t i = 0; i + 2 < g.triangles.size(); i += 3) {
            const Tri t{g.points[g.triangles[i]], g.points[g.triangles[i + 1]], g.points[g.triangles[i + 2]]};
            tris.push_back(t);
            for (const Vec3& p : {t.a, t.b, t.c}) {
                min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x);
                min_z = std::min(min_z, p.z), max_z = std::max(max_z, p.z);
            }
        }
    // Triangles by 2 m square buckets of the ground's plan.
    constexpr float bucket = 2;
    const int nx = std::max(1, static_cast<int>((max_x - min_x) / bucket) + 1);
    const int nz = std::max(1, static_cast<int>((max_z - min_z) / bucket) + 1);
    if (static_cast<double>(nx) * nz > 4e6) return;
    std::vector<std::vector<std::uint32_t>> buckets(static_cast<std::size_t>(nx) * nz);
    auto cell = [&](float v, float lo, int n) { return std::clamp(static_cast<int>((v - lo) / bucket), 0, n - 1); };
    for (std::size_t i = 0; i < tris.size(); ++i) {
        const Tri& t = tris[i];
        const int x0 = cell(std::min({t.a.x, t.b.x, t.c.x}), min_x, nx), x1 = cell(std::max({t.a.x, t.b.x, t.c.x}), min_x, nx);
        const int z0 = cell(std::min({t.a.z, t.b.z, t.c.z}), min_z, nz), z1 = cell(std::max({t.a.z, t.b.z, t.c.z}), min_z, nz);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) buckets[static_cast<std::size_t>(z) * nx + x].push_back(static_cast<std::uint32_t>(i));
    }
    for (std::size_t v = 0; v + 2 < detail_verts.size(); v += 3) {
        const float x = detail_verts[v], y = detail_verts[v + 1], z = detail_verts[v + 2];
        if (x < min_x || x > max_x || z < min_z || z > max_z) continue;
        float best = std::numeric_limits<float>::max(), height = y;
        for (std::uint32_t i : buckets[static_cast<std::size_t>(cell(z, min_z, nz)) * nx + cell(x, min_x, nx)]) {
            const Tri& t = tris[i];
            const float d = (t.b.z - t.c.z) * (t.a.x - t.c.x) + (t.c.x - t.b.x) * (t.a.z - t.c.z);
            if (std::fabs(d) < 1e-12f) continue;
            const float u = ((t.b.z - t.c.z) * (x - t.c.x) + (t.c.x - t.b.x) * (z - t.c.z)) / d;
            const float w = ((t.c.z - t.a.z) * (x - t.c.x) + (t.a.x - t.c.x) * (z - t.c.z)) / d;
            if (u < -1e-4f || w < -1e-4f || u + w > 1 + 1e-4f) continue;
            const float h = u * t.a.y + w * t.b.y + (1 - u - w) * t.c.y;
            // Only the ground the vertex stands on: at most two voxels below it, or one above.
            if (h < y - 2 * cell_height || h > y + cell_height || std::fabs(h - y) >= best) continue;
            best = std::fabs(h - y);
            height = h;
        }
        detail_verts[v + 1] = height;
    }
}

// A box standing upright (turned about the vertical at most) has a flat top and vertical sides.
bool upright(const BoxCorners& c) {
    const Vec3 up = (c[2] - c[0]).normalized();
    return std::fabs(up.x) < 1e-4f && std::fabs(up.z) < 1e-4f;
}

// Fills an upright box column by column: one solid span per cell whose centre it covers, walkable on
// top. Much faster than clipping its two huge faces against every cell, which big floors would need.
bool fill_upright(rcContext& ctx, rcHeightfield& hf, const NavGeometry::Surface& s, int merge) {
    const BoxCorners& c = s.corners;
    const Vec3 quad[4] = {c[0], c[1], c[5], c[4]};  // the footprint, in order around it
    float lo = c[0].y, hi = c[0].y, min_x = c[0].x, max_x = c[0].x, min_z = c[0].z, max_z = c[0].z;
    for (const Vec3& p : c) {
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
        min_x = std::min(min_x, p.x);
        max_x = std::max(max_x, p.x);
        min_z = std::min(min_z, p.z);
        max_z = std::max(max_z, p.z);
    }
    const auto smin = static_cast<unsigned short>(std::clamp(
        static_cast<int>(std::floor((lo - hf.bmin[1]) / hf.ch)), 0, RC_SPAN_MAX_HEIGHT - 1));
    const auto smax = static_cast<unsigned short>(std::clamp(
        static_cast<int>(std::ceil((hi - hf.bmin[1]) / hf.ch)), smin + 1, RC_SPAN_MAX_HEIGHT));
    const int x0 = std::max(0, static_cast<int>(std::floor((min_x - hf.bmin[0]) / hf.cs)));
    const int x1 = std::min(hf.width - 1, static_cast<int>(std::floor((max_x - hf.bmin[0]) / hf.cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((min_z - hf.bmin[2]) / hf.cs)));
    const int z1 = std::min(hf.height - 1, static_cast<int>(std::floor((max_z - hf.bmin[2]) / hf.cs)));
    // The same side of all four edges: inside, whichever way round the corners go.
    auto inside = [&](float x, float z) {
        int sign = 0;
        for (int i = 0; i < 4; ++i) {
            const Vec3 a = quad[i], b = quad[(i + 1) % 4];
            const float cr = (b.x - a.x) * (z - a.z) - (b.z - a.z) * (x - a.x);
            const int side = cr > 0 ? 1 : (cr < 0 ? -1 : 0);
            if (side != 0 && sign != 0 && side != sign) return false;
            if (side != 0) sign = side;
        }
        return true;
    };
    const auto area = static_cast<unsigned char>(s.area + 1);
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const float cx = hf.bmin[0] + (static_cast<float>(x) + 0.5f) * hf.cs;
            const float cz = hf.bmin[2] + (static_cast<float>(z) + 0.5f) * hf.cs;
            if (inside(cx, cz) && !rcAddSpan(&ctx, hf, x, z, smin, smax, area, merge)) return false;
        }
    return true;
}

float cross2(Vec3 o, Vec3 a, Vec3 b) { return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x); }

// Convex hull of the corners seen from above (monotone chain), as x, y, z triples for Recast.
std::vector<float> footprint(const BoxCorners& corners) {
    std::vector<Vec3> pts(corners.begin(), corners.end());
    std::sort(pts.begin(), pts.end(), [](Vec3 a, Vec3 b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    std::vector<Vec3> hull(2 * pts.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross2(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    for (std::size_t i = pts.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && cross2(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
        hull[k++] = pts[i - 1];
    }
    hull.resize(k > 1 ? k - 1 : k);
    std::vector<float> out;
    for (const Vec3& p : hull) out.insert(out.end(), {p.x, 0.0f, p.z});
    return out;
}

// Recast's settings for these build settings, with the grid around every surface.
rcConfig make_config(const NavGeometry& geometry, const NavBuildSettings& s) {
    rcConfig cfg{};
    cfg.cs = s.cell_size;
    cfg.ch = s.cell_height;
    cfg.walkableSlopeAngle = s.max_slope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / s.cell_height));
    cfg.walkableClimb = static_cast<int>(std::floor(s.max_climb / s.cell_height));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / s.cell_size));
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cell_size);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = s.cell_size * 6;
    cfg.detailSampleMaxError = s.cell_height;
    for (int i = 0; i < 3; ++i) {
        cfg.bmin[i] = std::numeric_limits<float>::max();
        cfg.bmax[i] = std::numeric_limits<float>::lowest();
    }
    auto extend = [&](Vec3 p) {
        const float xyz[3] = {p.x, p.y, p.z};
        for (int i = 0; i < 3; ++i) {
            cfg.bmin[i] = std::min(cfg.bmin[i], xyz[i]);
            cfg.bmax[i] = std::max(cfg.bmax[i], xyz[i]);
        }
    };
    for (const auto& surface : geometry.surfaces)
        for (const Vec3& p : surface.corners) extend(p);
    for (const auto& ground : geometry.grounds)
        for (const Vec3& p : ground.points) extend(p);
    for (int i : {0, 2}) {  // a cell of margin so boxes at the edge keep their border
        cfg.bmin[i] -= s.cell_size;
        cfg.bmax[i] += s.cell_size;
    }
    // Recast rounds span tops up to the next voxel; with the grid's floor a hair above a multiple of
    // the cell height, ground at such heights (0, 1, 2.4 ...) comes out exactly where it is.
    cfg.bmin[1] = (std::floor(cfg.bmin[1] / s.cell_height) - 1) * s.cell_height + 0.001f * s.cell_height;
    cfg.bmax[1] += s.cell_height;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    return cfg;
}

}  // namespace

NavMeshPtr make_nav_mesh(const NavPolyData& polys, std::string& error) {
    dtNavMeshCreateParams params{};
    params.verts = polys.verts.data();
    params.vertCount = static_cast<int>(polys.verts.size() / 3);
    params.polys = polys.polys.data();
    params.polyAreas = polys.areas.data();
    params.polyFlags = polys.flags.data();
    params.polyCount = polys.polygon_count();
    params.nvp = NavPolyData::verts_per_poly;
    params.detailMeshes = polys.detail_meshes.data();
    params.detailVerts = polys.detail_verts.data();
    params.detailVertsCount = static_cast<int>(polys.detail_verts.size() / 3);
    params.detailTris = polys.detail_tris.data();
    params.detailTriCount = static_cast<int>(polys.detail_tris.size() / 4);
    params.walkableHeight = polys.walkable_height;
    params.walkableRadius = polys.walkable_radius;
    params.walkableClimb = polys.walkable_climb;
    std::copy(polys.bmin.begin(), polys.bmin.end(), params.bmin);
    std::copy(polys.bmax.begin(), polys.bmax.end(), params.bmax);
    params.cs = polys.cell_size;
    params.ch = polys.cell_height;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "cannot pack the mesh";
        return nullptr;
    }
    NavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh) {
        dtFree(data);
        error = "cannot allocate the mesh";
        return nullptr;
    }
    if (dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        error = "cannot load the mesh";
        return nullptr;
    }
    return mesh;
}

NavMeshPtr build_nav_mesh(const NavGeometry& geometry, const NavBuildSettings& s, int& polygon_count,
                          std::string& error) {
    polygon_count = 0;
    NavPolyData polys;
    if (!build_nav_polys(geometry, s, polys, error)) return nullptr;
    NavMeshPtr mesh = make_nav_mesh(polys, error);
    if (mesh) polygon_count = polys.polygon_count();
    return mesh;
}

bool build_nav_polys(const NavGeometry& geometry, const NavBuildSettings& s, NavPolyData& out, std::string& error) {
    out = {};
    if (geometry.empty()) return false;

    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    const float min_up = std::cos(s.max_slope * deg_to_rad);
    for (const auto& surface : geometry.surfaces)
        if (!upright(surface.corners)) append_surface(surface, min_up, verts, tris, areas);
    for (const auto& ground : geometry.grounds) append_ground(ground, min_up, verts, tris, areas);

    const rcConfig cfg = make_config(geometry, s);
    // Heightfield columns and polygon vertices are 16-bit grid coordinates; spans 13-bit heights.
    if (cfg.width >= 0xFFFF || cfg.height >= 0xFFFF ||
        (cfg.bmax[1] - cfg.bmin[1]) / cfg.ch >= static_cast<float>(RC_SPAN_MAX_HEIGHT)) {
        error = "level too large for the cell size (" + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
                " cells, " + std::to_string(cfg.bmax[1] - cfg.bmin[1]) + " units high)";
        return false;
    }

    BuildContext ctx;
    auto fail = [&](const char* step) {
        error = std::string(step) + (ctx.errors.empty() ? "" : ": " + ctx.errors);
        return false;
    };

    Heightfield solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("cannot allocate the voxel grid");
    if (!tris.empty() && !rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3), tris.data(),
                                               areas.data(), static_cast<int>(areas.size()), *solid, cfg.walkableClimb))
        return fail("cannot voxelise the surfaces");
    for (const auto& surface : geometry.surfaces)
        if (upright(surface.corners) && !fill_upright(ctx, *solid, surface, cfg.walkableClimb))
            return fail("cannot voxelise the surfaces");
    // No ledge filter: erosion already keeps the agent radius from every drop, since voxels across a
    // drop higher than the climb are not connected.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactHeightfield chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("cannot build the compact voxel grid");
    solid.reset();

    // Obstacles are carved before erosion so the agent radius is kept clear around them as around walls.
    for (const auto& box : geometry.obstacles) {
        const std::vector<float> hull = footprint(box);
        float lo = box[0].y, hi = box[0].y;
        for (const Vec3& p : box) {
            lo = std::min(lo, p.y);
            hi = std::max(hi, p.y);
        }
        rcMarkConvexPolyArea(&ctx, hull.data(), static_cast<int>(hull.size() / 3), lo - s.agent_height, hi, RC_NULL_AREA,
                             *chf);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("cannot keep the agent radius clear");
    // Monotone partitioning: long thin polygons, which paths do not mind, at a fraction of the cost of
    // watershed regions (a 200 x 200 level builds in about half the time).
    if (!rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("cannot build regions");

    ContourSet contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return fail("cannot trace contours");
    PolyMesh poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly)) return fail("cannot build polygons");
    contours.reset();
    PolyMeshDetail detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return fail("cannot build the height detail");
    chf.reset();

    if (poly->npolys == 0) return false;  // everything eroded away: nothing to walk on
    if (poly->nverts >= 0xFFFF) return fail("too many mesh vertices for one tile");
    for (int i = 0; i < poly->npolys; ++i) {
        const int area = poly->areas[i] - 1;  // back from Recast's 1..32
        poly->areas[i] = static_cast<unsigned char>(area);
        poly->flags[i] = nav_area_flag(area);
    }
    static_assert(NavPolyData::verts_per_poly == DT_VERTS_PER_POLYGON);
    const auto np = static_cast<std::size_t>(poly->npolys);
    out.verts.assign(poly->verts, poly->verts + 3 * static_cast<std::size_t>(poly->nverts));
    out.polys.assign(poly->polys, poly->polys + 2 * NavPolyData::verts_per_poly * np);
    out.flags.assign(poly->flags, poly->flags + np);
    out.areas.assign(poly->areas, poly->areas + np);
    out.detail_meshes.assign(detail->meshes, detail->meshes + 4 * static_cast<std::size_t>(detail->nmeshes));
    out.detail_verts.assign(detail->verts, detail->verts + 3 * static_cast<std::size_t>(detail->nverts));
    snap_to_grounds(geometry, cfg.ch, out.detail_verts);
    // Detour takes a polygon's corners from the voxel grid rather than from its detail: the corners go
    // to the grid height nearest their snapped detail, within half a voxel of the ground.
    if (!geometry.grounds.empty())
        for (std::size_t i = 0; i < np; ++i)
            for (int j = 0; j < NavPolyData::verts_per_poly; ++j) {
                const std::uint16_t v = out.polys[i * 2 * NavPolyData::verts_per_poly + static_cast<std::size_t>(j)];
                if (v == RC_MESH_NULL_IDX) break;
                const float y = out.detail_verts[(out.detail_meshes[i * 4] + static_cast<std::size_t>(j)) * 3 + 1];
                out.verts[static_cast<std::size_t>(v) * 3 + 1] = static_cast<std::uint16_t>(
                    std::clamp(static_cast<long>(std::lround((y - poly->bmin[1]) / cfg.ch)), 0L, 0xFFFEL));
            }
    out.detail_tris.assign(detail->tris, detail->tris + 4 * static_cast<std::size_t>(detail->ntris));
    std::copy(poly->bmin, poly->bmin + 3, out.bmin.begin());
    std::copy(poly->bmax, poly->bmax + 3, out.bmax.begin());
    out.cell_size = cfg.cs;
    out.cell_height = cfg.ch;
    out.walkable_height = s.agent_height;
    out.walkable_radius = s.agent_radius;
    out.walkable_climb = s.max_climb;
    return true;
}

}  // namespace eng
