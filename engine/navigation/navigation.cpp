/*
 * Turns the scene's surfaces, terrains and obstacles into a navigation mesh, keeps that mesh
 * current and finds the nearest points on it. A change of geometry or settings just raises a dirty
 * flag; the next question that goes through ensure_ready rebuilds the mesh and then places the
 * agents still waiting. A rebuild prefers a mesh prepared under the same input hash and builds one
 * otherwise. Mesh, path query and crowd are replaced together, because the query and the crowd
 * point into the mesh. Nearest-polygon searches filter by area themselves and remember their last
 * answer.
 */
#include <algorithm>
#include <cmath>

#include "platform/engine/portable.h"

#include "engine/navigation/nav_bake.h"
#include "engine/navigation/navigation_impl.h"

namespace eng {

namespace {

// World corners of a (center, size) box in the object's space, or false when the box has no volume.
bool world_corners(const Object& o, Vec3 center, Vec3 size, BoxCorners& out) {
    const Vec3 s = scale(size, o.lossy_scale());
    // A mirrored object (negative scale) still gives a box with volume, so the scaled size is
    // tested against zero alone, while the size set on the component must be above zero.
    if (!finite(center) || !finite(s) || s.x == 0 || s.y == 0 || s.z == 0 || size.x <= 0 || size.y <= 0 || size.z <= 0)
        return false;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i pick the side on x, y and z: i = 5 (binary 101) gives +0.5,
        // -0.5, +0.5.
        const Vec3 half{(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f};
        // transform_point applies the object's scale itself, so the unscaled size goes in here; s
        // above serves the volume test alone.
        out[i] = o.transform_point(center + scale(size, half));
        // Finite inputs can still overflow on the way through the parents.
        if (!finite(out[i])) return false;
    }
    return true;
}

// Compares bits, not values: a NaN matches itself and 0 differs from -0. A false mismatch costs
// one repeated search, while a match means exactly the same question.
bool same_point(Vec3 a, Vec3 b) {
    return eng::bit_cast<std::uint32_t>(a.x) == eng::bit_cast<std::uint32_t>(b.x) &&
           eng::bit_cast<std::uint32_t>(a.y) == eng::bit_cast<std::uint32_t>(b.y) &&
           eng::bit_cast<std::uint32_t>(a.z) == eng::bit_cast<std::uint32_t>(b.z);
}

// Half width across of the first, narrower box a nearest-polygon search looks in.
constexpr float narrow_search = 1.5f;

// The polygon of an allowed area closest to a point: Detour's own nearest-polygon search only knows
// 16 flag bits, so the area test is done here on the polygon's area type.
class NearestAllowed : public dtPolyQuery {
public:
    // Keeps the pointer to center, so the caller's array must outlive the search.
    NearestAllowed(const dtNavMeshQuery& q, const float* center, std::uint32_t mask) : q_(q), center_(center), mask_(mask) {}
    // Detour may hand over the polygons in several batches; best, best_d2 and point carry the
    // closest one from batch to batch. On equal distance the first found stays.
    void process(const dtMeshTile*, dtPoly** polys, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            const dtPoly* p = polys[i];
            // Bit n of the mask admits area n: a mask of 8 lets through area 3 alone.
            if (p->getType() != DT_POLYTYPE_GROUND || ((mask_ >> p->getArea()) & 1u) == 0) continue;
            float closest[3];
            if (dtStatusFailed(q_.closestPointOnPoly(refs[i], center_, closest, nullptr))) continue;
            const float dx = closest[0] - center_[0], dy = closest[1] - center_[1], dz = closest[2] - center_[2];
            const float d2 = dx * dx + dy * dy + dz * dz;
            if (best == 0 || d2 < best_d2) {
                best = refs[i];
                best_d2 = d2;
                point = from_dt(closest);
            }
        }
    }
    // 0 is Detour's null reference, so it doubles as "nothing found yet".
    dtPolyRef best = 0;
    float best_d2 = 0;
    Vec3 point;

private:
    const dtNavMeshQuery& q_;
    const float* center_;
    std::uint32_t mask_;
};

}  // namespace

// --- mesh

NavGeometry collect_nav_geometry(const std::vector<NavSurface*>& surfaces, const std::vector<Terrain*>& terrains,
                                 const std::vector<NavObstacle*>& obstacles,
                                 const std::function<void(const std::string&)>& warn) {
    // What is disabled is skipped silently, what is unusable is skipped with a warning, and the
    // rest is still collected, so one bad component does not cost the scene its mesh.
    NavGeometry g;
    for (NavSurface* s : surfaces) {
        if (!s->enabled()) continue;
        const std::string where = "NavSurface on \"" + s->object().path() + "\": ";
        if (s->area < 0 || s->area > max_nav_area) {
            warn(where + "area " + std::to_string(s->area) + " is not 0 to " + std::to_string(max_nav_area) +
                 "; left out of the navigation mesh");
            continue;
        }
        NavGeometry::Surface surface{{}, s->area};
        if (!world_corners(s->object(), s->center, s->size, surface.corners)) {
            warn(where + "box has no volume or is not finite; left out of the navigation mesh");
            continue;
        }
        g.surfaces.push_back(surface);
    }
    for (Terrain* t : terrains) {
        if (!t->enabled()) continue;
        const Object& o = t->object();
        NavGeometry::Ground ground;
        // Unlike a surface, a terrain with an area out of range is kept and its area clamped: -2
        // becomes 0.
        ground.area = std::clamp(t->nav_area, 0, max_nav_area);
        TerrainMesh mesh = terrain_mesh(*t->field(), t->size);
        ground.points.reserve(mesh.points.size());
        bool fine = true;
        for (const Vec3& p : mesh.points) {
            ground.points.push_back(o.transform_point(p));
            fine = fine && finite(ground.points.back());
        }
        if (!fine) {
            warn("Terrain on \"" + o.path() + "\": its placement is not finite; left out of the navigation mesh");
            continue;
        }
        ground.triangles = std::move(mesh.triangles);
        g.grounds.push_back(std::move(ground));
    }
    for (NavObstacle* o : obstacles) {
        if (!o->enabled()) continue;
        BoxCorners corners;
        if (!world_corners(o->object(), o->center, o->size, corners)) {
            warn("NavObstacle on \"" + o->object().path() +
                 "\": box has no volume or is not finite; left out of the navigation mesh");
            continue;
        }
        g.obstacles.push_back(corners);
    }
    return g;
}

NavGeometry Navigation::Impl::collect_geometry() const {
    return collect_nav_geometry(engine.find_components<NavSurface>(), engine.find_components<Terrain>(),
                                engine.find_components<NavObstacle>(),
                                [this](const std::string& line) { engine.log().warning(line); });
}

// Ends in one of three ways: a new mesh with its query, no mesh because nothing is walkable, or,
// when the build fails, the previous mesh left untouched.
void Navigation::Impl::rebuild() {
    // Cleared before the work, so a failed build is not tried again at each question but waits for
    // the next change or an explicit rebuild.
    dirty = false;
    const NavGeometry geometry = collect_geometry();
    int polygon_count = 0;
    std::string error;
    NavMeshPtr built;
    // What the scene's load made ready for exactly this input is used instead of a build.
    bool ready_used = false, from_bake = false;
    std::string note;
    if (!prepared.empty() && !geometry.empty()) {
        const std::uint64_t hash = nav_input_hash(geometry, settings);
        for (PreparedNavMesh& ready : prepared) {
            // A built mesh is moved out when used, which leaves its entry empty; a later rebuild
            // with the same hash passes over it here. Baked polygons stay and can be made into a
            // mesh again.
            if (ready.input_hash != hash || (!ready.built && !ready.baked)) continue;
            ready_used = true;
            if (ready.built) {
                built = std::move(ready.built);
                polygon_count = ready.polygons;
                note = " (while the scene loaded)";
            } else {
                from_bake = true;
                polygon_count = ready.baked->polygon_count();
                // A bake with no polygons is a valid answer: built stays null with no error, which
                // is reported below as no walkable ground.
                if (polygon_count > 0) built = make_nav_mesh(*ready.baked, error);
            }
            break;
        }
    }
    if (!ready_used) {
        built = build_nav_mesh(geometry, settings, polygon_count, error);
        // Said once per scene: later rebuilds (a door obstacle gone) are not expected to be baked.
        if (!bake_file.empty() && !geometry.empty()) {
            note = " (its bake \"" + bake_file + "\" has no mesh for this input)";
            bake_file.clear();
        }
    }
    // A null mesh means failure only together with an error text. Nothing of the old state has
    // been touched up to here, so agents go on walking on the old mesh.
    if (!built && !error.empty()) {
        engine.log().error("navigation mesh not rebuilt, the previous one stays: " + error);
        return;
    }
    // The crowd and the query point into the old mesh: both go first.
    for (NavAgent* a : agents) {
        // The indices belong to the crowd about to be freed. With -1 and no placement tried,
        // ensure_ready places the agents afresh in the next crowd.
        a->nav_state().crowd_index = -1;
        a->nav_state().placement_tried = false;
        a->nav_state().portals_ok = false;
    }
    crowd.reset();
    drop_workspaces();
    query.reset();
    // The memo recognises its mesh by the query's address, and a new query may be allocated at the
    // address of the old one, so it has to be emptied by hand.
    nearest_memo = {};
    mesh = std::move(built);
    polygons = polygon_count;
    placements_pending = true;
    if (!mesh) {
        polygons = 0;
        engine.log().info("navigation mesh: no walkable ground");
        return;
    }
    query.reset(dtAllocNavMeshQuery());
    // 4096 is the size of the query's pool of search nodes, which bounds how far one path search
    // can spread.
    if (!query || dtStatusFailed(query->init(mesh.get(), 4096))) {
        engine.log().error("navigation mesh: cannot set up path queries");
        query.reset();
        // Mesh and query exist together or not at all; nearest_poly relies on this when it tests
        // just the query.
        mesh.reset();
        polygons = 0;
        return;
    }
    engine.log().info(std::string(from_bake ? "navigation mesh read from its bake: " : "navigation mesh built: ") +
                      std::to_string(polygons) + " polygons" + note);
}

// Has to run before the mesh is read. The rebuild comes first because it sends the agents back to
// waiting, and the placement below then puts them on the new mesh.
void Navigation::Impl::ensure_ready() {
    if (dirty) rebuild();
    if (!placements_pending) return;
    // Lowered before the loop, so a request for placement raised while agents are being placed is
    // kept for the next call.
    placements_pending = false;
    for (NavAgent* a : agents)
        if (a->nav_state().crowd_index < 0 && !a->nav_state().placement_tried) place(*a);
}

// half holds the half extents of the search box. Use on_mesh only when the result is true: a
// failed search sets it to a default point, and the early return leaves it as it was.
bool Navigation::Impl::nearest_poly(Vec3 p, Vec3 half, std::uint32_t mask, dtPolyRef& ref, Vec3& on_mesh) const {
    ref = 0;
    if (!query || mask == 0) return false;
    // Many agents chasing one target ask the same question in a frame: the last answer is kept.
    NearestMemo& m = nearest_memo;
    if (m.valid && m.query == query.get() && same_point(m.point, p) && same_point(m.half, half) && m.mask == mask) {
        ref = m.ref;
        on_mesh = m.on_mesh;
        return m.found;
    }
    // The question is stored before the search and the outcome after it, so "nothing there" is
    // remembered as well and not searched again.
    m = {true, query.get(), p, half, mask, 0, {}, false};
    m.found = search_nearest_poly(p, half, mask, m.ref, m.on_mesh);
    ref = m.ref;
    on_mesh = m.on_mesh;
    return m.found;
}

bool Navigation::Impl::search_nearest_poly(Vec3 p, Vec3 half, std::uint32_t mask, dtPolyRef& ref, Vec3& on_mesh) const {
    const auto center = to_dt(p);
    // Filters by polygon flags alone and is left at its defaults; NearestAllowed does the choosing
    // by area.
    dtQueryFilter every_polygon;
    auto search = [&](Vec3 box, NearestAllowed& nearest) {
        const auto extents = to_dt(box);
        // A search that succeeds may still have met no allowed polygon, hence the second test.
        return dtStatusSucceed(query->queryPolygons(center.data(), extents.data(), &every_polygon, &nearest)) &&
               nearest.best;
    };
    // Most points lie just above the mesh: a box narrower across is searched first. A point it finds
    // closer than its half width is the nearest of the whole box too, since every polygon outside it
    // lies farther across than that.
    const float narrow = std::min({half.x, half.z, narrow_search});
    NearestAllowed near_by(*query, center.data(), mask);
    // With half extents of 3 the narrow box is 1.5 across: a hit at distance 1.2 (1.44 < 2.25) is
    // final, one at 2 (4 > 2.25) is not, as something beside the box may be closer. With half
    // extents of 1 the narrow box would be no smaller and is skipped.
    if (narrow < std::min(half.x, half.z) && search({narrow, half.y, narrow}, near_by) &&
        near_by.best_d2 < narrow * narrow) {
        ref = near_by.best;
        on_mesh = near_by.point;
        return true;
    }
    NearestAllowed nearest(*query, center.data(), mask);
    if (!search(half, nearest)) return false;
    ref = nearest.best;
    on_mesh = nearest.point;
    return true;
}

// --- the system

Navigation::Navigation(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

// Agents can outlive the system. Resetting their state clears the owner pointer, which would
// otherwise point to a freed Impl.
Navigation::~Navigation() {
    for (NavAgent* a : impl_->agents) a->nav_state() = {};
}

void Navigation::rebuild() { impl_->rebuild(); }

// May build the mesh on the spot, as do the other questions that call ensure_ready, so the first
// one after a change carries the cost.
bool Navigation::has_mesh() {
    impl_->ensure_ready();
    return impl_->mesh && impl_->polygons > 0;
}

int Navigation::polygon_count() {
    impl_->ensure_ready();
    return impl_->polygons;
}

std::vector<NavTriangle> Navigation::mesh_triangles() {
    impl_->ensure_ready();
    std::vector<NavTriangle> out;
    const dtNavMesh* mesh = impl_->mesh.get();
    if (!mesh) return out;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        // Tile slots may be empty; such a slot has no header.
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            // Off-mesh connections are links between two points and have no detail triangles to
            // read.
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            // The detail mesh carries the heights agents walk at; its first vertices are the polygon's.
            const dtPolyDetail& detail = tile->detailMeshes[p];
            // Indices below the polygon's vertex count name its own corners, higher ones the extra
            // detail vertices. For a polygon of 5 corners, 3 is its fourth corner and 6 is the
            // detail vertex at vertBase + 1.
            auto vertex = [&](unsigned char k) {
                return from_dt(k < poly.vertCount ? &tile->verts[poly.verts[k] * 3]
                                                  : &tile->detailVerts[(detail.vertBase + k - poly.vertCount) * 3]);
            };
            for (int t = 0; t < detail.triCount; ++t) {
                // Detail triangles take four bytes: three vertex indices, then edge flags that are
                // not needed here.
                const unsigned char* tri = &tile->detailTris[(detail.triBase + static_cast<unsigned>(t)) * 4];
                out.push_back({vertex(tri[0]), vertex(tri[1]), vertex(tri[2]), poly.getArea()});
            }
        }
    }
    return out;
}

const NavBuildSettings& Navigation::build_settings() const { return impl_->settings; }

// Taken as a whole or not at all. Climb and slope may be 0, the other sizes may not. The current
// mesh stays in use until the next question rebuilds it.
bool Navigation::set_build_settings(const NavBuildSettings& s) {
    auto positive = [](float v) { return std::isfinite(v) && v > 0; };
    if (!positive(s.cell_size) || !positive(s.cell_height) || !positive(s.agent_radius) || !positive(s.agent_height) ||
        !std::isfinite(s.max_climb) || s.max_climb < 0 || !std::isfinite(s.max_slope) || s.max_slope < 0 ||
        s.max_slope > 90) {
        impl_->engine.log().warn("navigation", "", "build settings must be finite and positive (slope 0 to 90); unchanged");
        return false;
    }
    impl_->settings = s;
    impl_->dirty = true;
    return true;
}

NavHit Navigation::nearest_point(Vec3 point, float radius, std::uint32_t area_mask) {
    // A miss returns the point asked about with an infinite distance, so comparing distances works
    // without looking at the flag.
    NavHit miss{point, false, std::numeric_limits<float>::infinity()};
    if (!finite(point) || !std::isfinite(radius) || radius < 0) {
        impl_->engine.log().warn("nearest point on the navigation mesh", "", std::string("point ") + describe_point(point) +
                                    " and radius " + std::to_string(radius) +
                                    " must be finite, the radius at least 0; nothing found");
        return miss;
    }
    impl_->ensure_ready();
    dtPolyRef ref = 0;
    Vec3 on_mesh;
    // Radius 0 still needs a box with some thickness to meet the mesh.
    const float half = std::max(radius, 1e-3f);
    if (!impl_->nearest_poly(point, {half, half, half}, area_mask, ref, on_mesh)) return miss;
    const float d = distance(point, on_mesh);
    // The box reaches farther than the radius at its corners: for radius 2 it holds a point 1.9
    // away on both x and z, about 2.69 off, which is refused here. The small tolerance absorbs
    // rounding.
    if (d > radius + 1e-4f) return miss;
    return {on_mesh, true, d};
}

void Navigation::frame(float scaled_delta) { impl_->step(scaled_delta); }

void Navigation::component_destroyed(Component& c) {
    if (auto* a = dynamic_cast<NavAgent*>(&c)) remove_agent(*a);
}

// Several changes before the next question cost a single rebuild.
void Navigation::geometry_changed() { impl_->dirty = true; }

// Adding an agent twice does nothing. It is just listed here; finding its place on the mesh waits
// for ensure_ready, so adding many agents does not build the mesh in between.
void Navigation::add_agent(NavAgent& a) {
    auto& rt = a.nav_state();
    if (rt.registered) return;
    rt = {};
    rt.registered = true;
    rt.owner = impl_.get();
    impl_->agents.push_back(&a);
    impl_->placements_pending = true;
}

void Navigation::remove_agent(NavAgent& a) {
    auto& rt = a.nav_state();
    if (!rt.registered) return;
    // Comes before the state is reset, since the crowd index that tells where the agent sits is
    // kept in that state.
    impl_->unplace(a);
    auto& list = impl_->agents;
    list.erase(std::remove(list.begin(), list.end(), &a), list.end());
    rt = {};
}

// Creates the system on first use and hands it to the engine, which owns it from then on; the raw
// pointer is taken before the move.
Navigation& navigation(Engine& engine) {
    if (auto* n = engine.system<Navigation>()) return *n;
    auto owned = std::make_unique<Navigation>(engine);
    Navigation* n = owned.get();
    engine.add_system(std::move(owned));
    return *n;
}

}  // namespace eng
