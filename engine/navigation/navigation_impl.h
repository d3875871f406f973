#pragma once
// Inside the navigation system: the mesh, its query object, the one crowd that moves every agent, and
// the agents' bookkeeping. Shared by the system's and the agent's source files.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourObstacleAvoidance.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/navigation/nav_mesh_builder.h"
#include "platform/engine/engine.h"
#include "platform/engine/navigation.h"
#include "platform/engine/terrain.h"

namespace eng {

struct NavQueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct NavCrowdDeleter {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};
struct NavAvoidanceDeleter {
    void operator()(dtObstacleAvoidanceQuery* q) const { dtFreeObstacleAvoidanceQuery(q); }
};

// The crowd loop's own queries: Detour's queries keep search state inside.
struct CrowdWorkspace {
    std::unique_ptr<dtNavMeshQuery, NavQueryDeleter> query;
    std::unique_ptr<dtObstacleAvoidanceQuery, NavAvoidanceDeleter> avoidance;
};

// How far from a target the mesh is searched for a destination, per axis.
constexpr float destination_search = 3.0f;
// How far from its object an agent looks for the mesh to stand on, per axis.
constexpr float placement_search = 2.0f;

// What the system keeps for each agent.
struct NavAgentState {
    int crowd_index = -1;
    bool registered = false;
    Navigation::Impl* owner = nullptr;  // the system the agent is registered with
    bool wants_destination = false;
    Vec3 destination;  // where the agent is heading: on the mesh, reachable
    Vec3 asked;        // the mesh point last planned for; differs from destination when cut off
    Vec3 given;        // the target last given that planned or dragged the path
    bool corners_fresh = false;  // the crowd's corners follow the current path (none set since the update)
    int period = 1;              // moved on one crowd update in this many (far from its destination)
    bool held = false;           // sits out this update
    bool cut_off = false;
    float dragged = 0;  // how far the destination was dragged since the path was last planned
    Vec3 placed_at;     // object position last written, or last tried for placement
    bool placement_tried = false;
    bool refusal_logged = false;  // one log line per run of refused destinations
    std::uint32_t filter_mask = all_nav_areas;
    int filter = 0;
    bool remaining_valid = false;
    float remaining = 0;
    bool long_path = false;  // the corridor is the first stretch of a path too long to hold at once
    // The portals of the corridor as the last update found them: the edge from portal_path[i] into
    // portal_path[i + 1], left end then right end.
    std::vector<dtPolyRef> portal_path;
    std::vector<std::array<float, 6>> portals;
    bool portals_ok = false;
};

// A moving agent in the crowd's neighbour grid, with what a search reads of it.
struct CrowdItem {
    float x, y, z, half_height;
    int agent;  // crowd index
};
// Where integration takes an agent, kept aside while the others still read where it was.
struct CrowdNext {
    float pos[3];
    float vel[3];
};

// A mesh made ready for a scene by its load, under the hash of the input it is for: baked polygons
// (made into a mesh when the scene's input first matches them), or a mesh built on the loading worker.
struct PreparedNavMesh {
    std::uint64_t input_hash = 0;
    std::shared_ptr<const NavPolyData> baked;
    NavMeshPtr built;
    int polygons = 0;
};

// The walkable input of the given surfaces, terrains and obstacles (those enabled, with a valid box or
// placement); each one left out is passed to warn.
NavGeometry collect_nav_geometry(const std::vector<NavSurface*>& surfaces, const std::vector<Terrain*>& terrains,
                                 const std::vector<NavObstacle*>& obstacles,
                                 const std::function<void(const std::string&)>& warn);

struct Navigation::Impl {
    explicit Impl(Engine& e) : engine(e) {}

    Engine& engine;
    NavBuildSettings settings;
    bool dirty = true;  // surfaces or obstacles changed since the last build
    NavMeshPtr mesh;
    std::unique_ptr<dtNavMeshQuery, NavQueryDeleter> query;
    std::unique_ptr<dtCrowd, NavCrowdDeleter> crowd;
    int crowd_capacity = 0;
    int polygons = 0;
    std::vector<NavAgent*> agents;                  // enabled agents, on the mesh or not
    std::vector<std::uint32_t> filter_masks;         // area mask of each crowd filter slot
    bool placements_pending = false;
    unsigned crowd_updates = 0;  // frames the crowd has moved, for work spread over frames
    // Made ready by the last background load, for as long as its scene runs: rebuilds take the one
    // whose hash matches their input (a built one only once).
    std::vector<PreparedNavMesh> prepared;
    std::string bake_file;  // the bake those came from, when the scene has one

    // --- mesh (navigation.cpp)
    void ensure_ready();
    void rebuild();
    NavGeometry collect_geometry() const;
    // Nearest polygon of an allowed area to p inside the box p ± half; false when there is none.
    bool nearest_poly(Vec3 p, Vec3 half, std::uint32_t mask, dtPolyRef& ref, Vec3& on_mesh) const;
    bool search_nearest_poly(Vec3 p, Vec3 half, std::uint32_t mask, dtPolyRef& ref, Vec3& on_mesh) const;
    // The last nearest_poly question and its answer, for the mesh whose query object it names.
    struct NearestMemo {
        bool valid = false;
        const dtNavMeshQuery* query = nullptr;
        Vec3 point, half;
        std::uint32_t mask = 0;
        dtPolyRef ref = 0;
        Vec3 on_mesh;
        bool found = false;
    };
    mutable NearestMemo nearest_memo;

    // --- agents on the crowd (nav_crowd.cpp)
    void make_crowd(int capacity);
    bool place(NavAgent& a);
    void unplace(NavAgent& a);
    void follow_teleport(NavAgent& a);
    dtCrowdAgent* crowd_agent(const NavAgent& a) const;
    int filter_slot(std::uint32_t mask);
    dtCrowdAgentParams params_of(NavAgent& a, const dtCrowdAgent* ag);
    void step(float dt);
    void write_back(NavAgent& a, float dt);

    // --- the crowd's motion (nav_crowd_update.cpp)
    // The crowd loop's queries, made on first use.
    CrowdWorkspace& workspace();
    void drop_workspaces();  // before the mesh they query goes
    void update_crowd(float dt);
    std::unique_ptr<CrowdWorkspace> crowd_workspace;
    std::vector<int> crowd_moving;  // crowd indices of the agents an update moves
    std::vector<int> crowd_cell_start;  // the neighbour grid: where each cell's agents start in crowd_cell_items
    std::vector<CrowdItem> crowd_cell_items;
    std::vector<int> crowd_cell_fill;
    std::vector<int> crowd_cell_of;  // the cell of each moving agent
    std::vector<CrowdNext> crowd_next;
    std::vector<std::array<float, 3>> crowd_pushed;
    std::vector<int> crowd_slot;  // crowd index -> position in crowd_moving, or -1

    // --- agents' paths (nav_paths.cpp)
    bool set_destination(NavAgent& a, Vec3 target);
    bool request(NavAgent& a, dtPolyRef ref, Vec3 target);
    // Plans the agent's corridor to target (on polygon ref) from where it stands; the end it reached
    // (the nearest reachable point when target cannot be reached, the end of the first stretch of a path
    // too long to hold) in end and end_ref. False when there is no path at all.
    bool plan(NavAgent& a, dtPolyRef ref, Vec3 target, dtPolyRef& end_ref, Vec3& end, bool& too_long);
    void nearest_reachable(dtPolyRef from, Vec3 target, const dtQueryFilter* filter, dtPolyRef& ref, Vec3& point) const;
    void settle_partial_path(NavAgent& a);
    float remaining_distance(const NavAgent& a) const;
    std::vector<Vec3> path_corners(const NavAgent& a) const;

};

// Length of the corner list the crowd steers an agent by, and whether it reaches the end of the path.
float corner_length(const dtCrowdAgent& ag, bool& reaches_end);

// Detour takes and gives positions as float[3].
inline std::array<float, 3> to_dt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 from_dt(const float* p) { return {p[0], p[1], p[2]}; }
inline bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline std::string describe_point(Vec3 p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}

}  // namespace eng
