// The crowd's motion over one update, in our own loop over Detour's parts (path corridors, local
// boundaries, velocity sampling) in the order Detour's crowd takes its steps: neighbours and walls,
// corners to steer by, desired velocities, avoidance, integration, pushing overlapping agents apart,
// and moving each along its corridor. Owning the loop lets it
//   - find neighbours in a grid sorted by cell, which stays cheap however dense the crowd;
//   - keep each corridor's portals from update to update, so that the corners are found by the funnel
//     over stored edges instead of looking the polygons up again every update.
// Each phase reads only what the phases before it wrote and writes only its own agent.
#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/navigation/navigation_impl.h"

namespace eng {

namespace {

// As Detour's crowd: corners this close to the agent are passed, collisions are resolved in this many
// rounds of this share, agents slow down within this many radii of the end, and the one agent a frame
// whose path has gone longest without a topology check gets one.
constexpr float min_corner_distance = 0.01f;
constexpr int collision_rounds = 4;
constexpr float collision_share = 0.7f;
constexpr float slow_down_radii = 2;
constexpr float topology_interval = 0.5f;

float distance_2d_sq(const float* a, const float* b) {
    const float dx = b[0] - a[0], dz = b[2] - a[2];
    return dx * dx + dz * dz;
}

// The edge from path polygon `from` into `to` as its left and right ends, as Detour's straight path sees
// it; false for what the funnel below does not walk (off-mesh links, polygons that do not touch).
bool portal_between(const dtNavMesh& mesh, dtPolyRef from, dtPolyRef to, float* left, float* right) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    const dtMeshTile* to_tile = nullptr;
    const dtPoly* to_poly = nullptr;
    if (dtStatusFailed(mesh.getTileAndPolyByRef(from, &tile, &poly)) ||
        dtStatusFailed(mesh.getTileAndPolyByRef(to, &to_tile, &to_poly)))
        return false;
    if (poly->getType() != DT_POLYTYPE_GROUND || to_poly->getType() != DT_POLYTYPE_GROUND) return false;
    for (unsigned int i = poly->firstLink; i != DT_NULL_LINK; i = tile->links[i].next) {
        const dtLink& link = tile->links[i];
        if (link.ref != to) continue;
        const float* v0 = &tile->verts[poly->verts[link.edge] * 3];
        const float* v1 = &tile->verts[poly->verts[(link.edge + 1) % poly->vertCount] * 3];
        dtVcopy(left, v0);
        dtVcopy(right, v1);
        // A link across a tile's border may cover only part of the edge.
        if (link.side != 0xff && (link.bmin != 0 || link.bmax != 255)) {
            dtVlerp(left, v0, v1, static_cast<float>(link.bmin) / 255.0f);
            dtVlerp(right, v0, v1, static_cast<float>(link.bmax) / 255.0f);
        }
        return true;
    }
    return false;
}

// Brings the agent's stored portals up to date with its corridor: the part of the path that is the
// same as at the last update (the corridor loses polygons at its front as the agent walks, and keeps
// its middle while its end is dragged) keeps its portals. False when a portal cannot be had.
bool update_portals(NavAgentState& rt, const dtNavMesh& mesh, const dtPolyRef* path, int n) {
    auto& old = rt.portal_path;
    auto& portals = rt.portals;
    const int m = static_cast<int>(old.size());
    int k = 0;
    while (k < m && old[static_cast<std::size_t>(k)] != path[0]) ++k;
    int same = 0;
    if (k < m)
        while (same < n && k + same < m && old[static_cast<std::size_t>(k + same)] == path[same]) ++same;
    const int kept = rt.portals_ok ? std::max(0, same - 1) : 0;
    if (kept > 0 && k > 0) std::copy(portals.begin() + k, portals.begin() + k + kept, portals.begin());
    portals.resize(static_cast<std::size_t>(std::max(0, n - 1)));
    old.assign(path, path + n);
    rt.portals_ok = true;
    for (int j = kept; j + 1 < n; ++j) {
        auto& p = portals[static_cast<std::size_t>(j)];
        if (!portal_between(mesh, path[j], path[j + 1], p.data(), p.data() + 3)) {
            rt.portals_ok = false;
            old.clear();
            return false;
        }
    }
    return true;
}

// The first corners of the straight path along the corridor, as Detour's straight path and the
// corridor's corner search give them: at most max_corners, the start and any corner closer than
// min_corner_distance to the agent left out.
int funnel_corners(const dtPathCorridor& corridor, const NavAgentState& rt, float* verts,
                   unsigned char* flags, dtPolyRef* refs, int max_corners) {
    const dtPolyRef* path = corridor.getPath();
    const int n = corridor.getPathCount();
    if (n <= 0) return 0;
    // The corridor keeps its position on its first polygon and its target on its last: they are the
    // ends of the straight path as they are.
    const float* start = corridor.getPos();
    const float* end = corridor.getTarget();
    // The start counts among them, as in Detour; it is dropped below.
    const int max = max_corners;
    int count = 0;
    // False once the path is full or has reached its end.
    auto append = [&](const float* p, unsigned char f, dtPolyRef r) {
        if (count > 0 && dtVequal(&verts[(count - 1) * 3], p)) {
            flags[count - 1] = f;
            refs[count - 1] = r;
            return true;
        }
        dtVcopy(&verts[count * 3], p);
        flags[count] = f;
        refs[count] = r;
        ++count;
        return count < max && f != DT_STRAIGHTPATH_END;
    };
    bool going = append(start, DT_STRAIGHTPATH_START, path[0]);
    if (going && n > 1) {
        float apex[3], left_end[3], right_end[3];
        dtVcopy(apex, start);
        dtVcopy(left_end, start);
        dtVcopy(right_end, start);
        int apex_index = 0, left_index = 0, right_index = 0;
        dtPolyRef left_ref = path[0], right_ref = path[0];
        for (int i = 0; i < n && going; ++i) {
            float left[3], right[3];
            if (i + 1 < n) {
                const auto& p = rt.portals[static_cast<std::size_t>(i)];
                dtVcopy(left, p.data());
                dtVcopy(right, p.data() + 3);
                // Starting right on the first portal: it is passed.
                float t = 0;
                if (i == 0 && dtDistancePtSegSqr2D(apex, left, right, t) < dtSqr(0.001f)) continue;
            } else {
                dtVcopy(left, end);
                dtVcopy(right, end);
            }
            if (dtTriArea2D(apex, right_end, right) <= 0.0f) {
                if (dtVequal(apex, right_end) || dtTriArea2D(apex, left_end, right) > 0.0f) {
                    dtVcopy(right_end, right);
                    right_ref = i + 1 < n ? path[i + 1] : 0;
                    right_index = i;
                } else {
                    // The right side crossed the left: the left end is a corner.
                    dtVcopy(apex, left_end);
                    apex_index = left_index;
                    going = append(apex, left_ref ? 0 : DT_STRAIGHTPATH_END, left_ref);
                    dtVcopy(left_end, apex);
                    dtVcopy(right_end, apex);
                    left_index = right_index = apex_index;
                    i = apex_index;
                    continue;
                }
            }
            if (dtTriArea2D(apex, left_end, left) >= 0.0f) {
                if (dtVequal(apex, left_end) || dtTriArea2D(apex, right_end, left) < 0.0f) {
                    dtVcopy(left_end, left);
                    left_ref = i + 1 < n ? path[i + 1] : 0;
                    left_index = i;
                } else {
                    dtVcopy(apex, right_end);
                    apex_index = right_index;
                    going = append(apex, right_ref ? 0 : DT_STRAIGHTPATH_END, right_ref);
                    dtVcopy(left_end, apex);
                    dtVcopy(right_end, apex);
                    left_index = right_index = apex_index;
                    i = apex_index;
                    continue;
                }
            }
        }
    }
    if (going) append(end, DT_STRAIGHTPATH_END, 0);
    // The corridor passes the corners it stands on.
    const float* pos = corridor.getPos();
    int first = 0;
    while (first < count && distance_2d_sq(&verts[first * 3], pos) <= dtSqr(min_corner_distance)) ++first;
    if (first > 0) {
        std::memmove(verts, verts + first * 3, sizeof(float) * 3 * static_cast<std::size_t>(count - first));
        std::memmove(flags, flags + first, static_cast<std::size_t>(count - first));
        std::memmove(refs, refs + first, sizeof(dtPolyRef) * static_cast<std::size_t>(count - first));
    }
    return count - first;
}

// Steering towards the corners: Detour's smooth direction, which anticipates the turn at the next
// corner by aiming a little past the first one.
void steer_direction(const dtCrowdAgent& ag, float* dir) {
    dtVset(dir, 0, 0, 0);
    if (ag.ncorners == 0) return;
    const float* p0 = &ag.cornerVerts[0];
    const float* p1 = &ag.cornerVerts[std::min(1, ag.ncorners - 1) * 3];
    float dir0[3], dir1[3];
    dtVsub(dir0, p0, ag.npos);
    dtVsub(dir1, p1, ag.npos);
    dir0[1] = dir1[1] = 0;
    const float len0 = dtVlen(dir0), len1 = dtVlen(dir1);
    if (len1 > 0.001f) dtVscale(dir1, dir1, 1.0f / len1);
    if (ag.params.updateFlags & DT_CROWD_ANTICIPATE_TURNS) {
        dir[0] = dir0[0] - dir1[0] * len0 * 0.5f;
        dir[2] = dir0[2] - dir1[2] * len0 * 0.5f;
    } else {
        dtVcopy(dir, dir0);
    }
    const float len = dtVlen(dir);
    if (len > 0) dtVscale(dir, dir, 1.0f / len);
}

// How far the end of the path is (up to range), when the corners reach it.
float distance_to_goal(const dtCrowdAgent& ag, float range) {
    if (ag.ncorners == 0 || !(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) return range;
    return std::min(std::sqrt(distance_2d_sq(ag.npos, &ag.cornerVerts[(ag.ncorners - 1) * 3])), range);
}

bool walking_to_target(const dtCrowdAgent& ag) {
    return ag.state == DT_CROWDAGENT_STATE_WALKING && ag.targetState != DT_CROWDAGENT_TARGET_NONE &&
           ag.targetState != DT_CROWDAGENT_TARGET_VELOCITY;
}

}  // namespace

CrowdWorkspace& Navigation::Impl::workspace() {
    auto& w = crowd_workspace;
    if (!w) {
        w = std::make_unique<CrowdWorkspace>();
        w->query.reset(dtAllocNavMeshQuery());
        // Local searches only, as the crowd's own query.
        if (!w->query || dtStatusFailed(w->query->init(mesh.get(), 512))) w->query.reset();
        // Room for as many neighbours and wall segments as Detour's crowd gives its own.
        w->avoidance.reset(dtAllocObstacleAvoidanceQuery());
        if (w->avoidance && !w->avoidance->init(6, 8)) w->avoidance.reset();
    }
    return *w;
}

void Navigation::Impl::drop_workspaces() { crowd_workspace.reset(); }

void Navigation::Impl::update_crowd(float dt) {
    // The agents the update moves, in the crowd's own order.
    auto& moving = crowd_moving;
    moving.clear();
    for (NavAgent* a : agents) {
        const auto& rt = a->nav_state();
        if (rt.crowd_index >= 0 && !rt.held) moving.push_back(rt.crowd_index);
    }
    std::sort(moving.begin(), moving.end());
    const int count = static_cast<int>(moving.size());
    if (count == 0) return;
    // The crowd keeps its agents side by side: an index into them is a step from the first.
    dtCrowdAgent* const all = crowd->getEditableAgent(0);
    auto agent_at = [&](int i) -> dtCrowdAgent& { return all[moving[static_cast<std::size_t>(i)]]; };

    // One topology check a frame, for the agent that waited longest for it.
    dtCrowdAgent* oldest = nullptr;
    for (int i = 0; i < count; ++i) {
        dtCrowdAgent& ag = agent_at(i);
        if (!walking_to_target(ag) || !(ag.params.updateFlags & DT_CROWD_OPTIMIZE_TOPO)) continue;
        ag.topologyOptTime += dt;
        if (ag.topologyOptTime >= topology_interval && (!oldest || ag.topologyOptTime > oldest->topologyOptTime)) oldest = &ag;
    }
    if (oldest) {
        oldest->corridor.optimizePathTopology(query.get(), crowd->getFilter(oldest->params.queryFilterType));
        oldest->topologyOptTime = 0;
    }

    // The grid of every moving agent by the cell of its centre, about an agent wide (coarser when the
    // agents are spread so far that the cells would outnumber them many times over), each cell's
    // agents in crowd order.
    float min_x = all[moving[0]].npos[0], max_x = min_x, min_z = all[moving[0]].npos[2], max_z = min_z, widest = 0;
    for (int i = 0; i < count; ++i) {
        const dtCrowdAgent& ag = agent_at(i);
        min_x = std::min(min_x, ag.npos[0]);
        max_x = std::max(max_x, ag.npos[0]);
        min_z = std::min(min_z, ag.npos[2]);
        max_z = std::max(max_z, ag.npos[2]);
        widest = std::max(widest, ag.params.radius);
    }
    const float max_cells = static_cast<float>(std::max(1024, 4 * count));
    const float cell = std::max({2 * widest, 0.1f, std::sqrt((max_x - min_x) * (max_z - min_z) / max_cells)});
    const int columns = static_cast<int>((max_x - min_x) / cell) + 1, rows = static_cast<int>((max_z - min_z) / cell) + 1;
    auto cell_of = [&](float x, float z) {
        return std::clamp(static_cast<int>((z - min_z) / cell), 0, rows - 1) * columns +
               std::clamp(static_cast<int>((x - min_x) / cell), 0, columns - 1);
    };
    auto& starts = crowd_cell_start;
    auto& items = crowd_cell_items;
    starts.assign(static_cast<std::size_t>(rows * columns + 1), 0);
    items.resize(static_cast<std::size_t>(count));
    auto& cell_index = crowd_cell_of;
    cell_index.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const dtCrowdAgent& ag = agent_at(i);
        const int c = cell_of(ag.npos[0], ag.npos[2]);
        cell_index[static_cast<std::size_t>(i)] = c;
        ++starts[static_cast<std::size_t>(c + 1)];
    }
    for (std::size_t c = 1; c < starts.size(); ++c) starts[c] += starts[c - 1];
    {
        // Each with what a neighbour search reads of it, so that a search reads one run of memory.
        auto& fill = crowd_cell_fill;
        fill.assign(starts.begin(), starts.end() - 1);
        for (int i = 0; i < count; ++i) {
            const dtCrowdAgent& ag = agent_at(i);
            items[static_cast<std::size_t>(fill[static_cast<std::size_t>(cell_index[static_cast<std::size_t>(i)])]++)] = {
                ag.npos[0], ag.npos[1], ag.npos[2], ag.params.height / 2, moving[static_cast<std::size_t>(i)]};
        }
    }

    const dtNavMesh& navmesh = *mesh;
    CrowdWorkspace& queries = workspace();
    auto each = [&](auto&& per_agent) {
        for (int i = 0; i < count; ++i) per_agent(i, queries);
    };

    // Walls and neighbours, the corners ahead, and the velocity the agent wants.
    each([&](int i, CrowdWorkspace& w) {
        dtCrowdAgent& ag = agent_at(i);
        if (ag.state != DT_CROWDAGENT_STATE_WALKING) return;
        const dtQueryFilter* filter = crowd->getFilter(ag.params.queryFilterType);
        const float range = ag.params.collisionQueryRange;
        // The walls nearby, which only avoidance looks at, are looked up again once the agent has gone
        // a quarter of its search range. (The mesh does not change under a crowd: the walls' polygons
        // stay valid.)
        if ((ag.params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE) &&
            distance_2d_sq(ag.npos, ag.boundary.getCenter()) > dtSqr(range * 0.25f))
            ag.boundary.update(ag.corridor.getFirstPoly(), ag.npos, range, w.query.get(), filter);
        ag.nneis = 0;
        const int self = moving[static_cast<std::size_t>(i)];
        const float half_height = ag.params.height / 2, range_sq = dtSqr(range);
        auto consider = [&](int row, int from_column, int to_column) {
            const CrowdItem* at = &items[static_cast<std::size_t>(starts[static_cast<std::size_t>(row * columns + from_column)])];
            const CrowdItem* end = &items[0] + starts[static_cast<std::size_t>(row * columns + to_column + 1)];
            for (; at != end; ++at) {
                const int other_index = at->agent;
                if (other_index == self) continue;
                if (std::fabs(ag.npos[1] - at->y) >= half_height + at->half_height) continue;
                const float dx = ag.npos[0] - at->x, dz = ag.npos[2] - at->z;
                const float d = dx * dx + dz * dz;
                if (d > range_sq) continue;
                // Nearest first, at most the crowd's neighbour count.
                int slot = ag.nneis;
                while (slot > 0 && d < ag.neis[slot - 1].dist) --slot;
                if (slot >= DT_CROWDAGENT_MAX_NEIGHBOURS) continue;
                const int kept = std::min(ag.nneis, DT_CROWDAGENT_MAX_NEIGHBOURS - 1);
                for (int s = kept; s > slot; --s) ag.neis[s] = ag.neis[s - 1];
                ag.neis[slot] = {other_index, d};
                ag.nneis = std::min(ag.nneis + 1, DT_CROWDAGENT_MAX_NEIGHBOURS);
            }
        };
        // Rings of cells round the agent's own, nearest first; once it has its neighbours and the next
        // ring lies farther than the farthest of them, the rest of the range has none nearer.
        const int first = cell_of(ag.npos[0] - range, ag.npos[2] - range), last = cell_of(ag.npos[0] + range, ag.npos[2] + range);
        const int x0 = first % columns, x1 = last % columns, z0 = first / columns, z1 = last / columns;
        const int own = cell_index[static_cast<std::size_t>(i)], cx = own % columns, cz = own / columns;
        const int rings = std::max({cx - x0, x1 - cx, cz - z0, z1 - cz});
        // How far the agent stands inside its own cell from the nearest side: ring r lies that much
        // more than r - 1 cells away.
        const float fx = ag.npos[0] - min_x - static_cast<float>(cx) * cell, fz = ag.npos[2] - min_z - static_cast<float>(cz) * cell;
        const float inset = std::max(0.0f, std::min({fx, cell - fx, fz, cell - fz}));
        for (int ring = 0; ring <= rings; ++ring) {
            if (ring > 0 && ag.nneis == DT_CROWDAGENT_MAX_NEIGHBOURS &&
                dtSqr(static_cast<float>(ring - 1) * cell + inset) > ag.neis[DT_CROWDAGENT_MAX_NEIGHBOURS - 1].dist)
                break;
            const int left = std::max(x0, cx - ring), right = std::min(x1, cx + ring);
            for (int z = std::max(z0, cz - ring); z <= std::min(z1, cz + ring); ++z) {
                if (z == cz - ring || z == cz + ring) {
                    consider(z, left, right);
                } else {
                    if (cx - ring >= x0) consider(z, cx - ring, cx - ring);
                    if (cx + ring <= x1 && ring > 0) consider(z, cx + ring, cx + ring);
                }
            }
        }

        if (walking_to_target(ag)) {
            NavAgentState& rt = static_cast<NavAgent*>(ag.params.userData)->nav_state();
            if (update_portals(rt, navmesh, ag.corridor.getPath(), ag.corridor.getPathCount()))
                ag.ncorners = funnel_corners(ag.corridor, rt, ag.cornerVerts, ag.cornerFlags, ag.cornerPolys,
                                             DT_CROWDAGENT_MAX_CORNERS);
            else
                ag.ncorners = ag.corridor.findCorners(ag.cornerVerts, ag.cornerFlags, ag.cornerPolys,
                                                      DT_CROWDAGENT_MAX_CORNERS, w.query.get(), filter);
            // A corner after the next one in plain sight is a short cut. Looked for on every other
            // update (half the agents on each): a short cut found a frame later is as short.
            const bool look_now = ((moving[static_cast<std::size_t>(i)] + static_cast<int>(crowd_updates)) & 1) == 0;
            // A path that runs straight to its end has none to find.
            const bool straight = ag.ncorners == 1 && (ag.cornerFlags[0] & DT_STRAIGHTPATH_END);
            if ((ag.params.updateFlags & DT_CROWD_OPTIMIZE_VIS) && ag.ncorners > 0 && look_now && !straight)
                ag.corridor.optimizePathVisibility(&ag.cornerVerts[std::min(1, ag.ncorners - 1) * 3],
                                                   ag.params.pathOptimizationRange, w.query.get(), filter);
        }
        if (ag.targetState == DT_CROWDAGENT_TARGET_NONE) return;  // keeps the velocity it wanted
        float dvel[3];
        if (ag.targetState == DT_CROWDAGENT_TARGET_VELOCITY) {
            dtVcopy(dvel, ag.targetPos);
            ag.desiredSpeed = dtVlen(ag.targetPos);
        } else {
            steer_direction(ag, dvel);
            const float slow_down = ag.params.radius * slow_down_radii;
            ag.desiredSpeed = ag.params.maxSpeed;
            dtVscale(dvel, dvel, ag.desiredSpeed * distance_to_goal(ag, slow_down) / slow_down);
        }
        dtVcopy(ag.dvel, dvel);
    });

    // Avoidance reads the neighbours' velocities: the new ones go aside until every agent has chosen.
    auto& next = crowd_next;
    next.resize(static_cast<std::size_t>(count));
    each([&](int i, CrowdWorkspace& w) {
        dtCrowdAgent& ag = agent_at(i);
        CrowdNext& out = next[static_cast<std::size_t>(i)];
        dtVcopy(out.pos, ag.npos);
        dtVcopy(out.vel, ag.vel);
        if (ag.state != DT_CROWDAGENT_STATE_WALKING) return;
        if ((ag.params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE) && w.avoidance) {
            w.avoidance->reset();
            for (int j = 0; j < ag.nneis; ++j) {
                const dtCrowdAgent& other = all[ag.neis[j].idx];
                w.avoidance->addCircle(other.npos, other.params.radius, other.vel, other.dvel);
            }
            for (int j = 0; j < ag.boundary.getSegmentCount(); ++j) {
                const float* s = ag.boundary.getSegment(j);
                if (dtTriArea2D(ag.npos, s, s + 3) < 0.0f) continue;
                w.avoidance->addSegment(s, s + 3);
            }
            w.avoidance->sampleVelocityAdaptive(ag.npos, ag.params.radius, ag.desiredSpeed, ag.vel, ag.dvel, ag.nvel,
                                                crowd->getObstacleAvoidanceParams(ag.params.obstacleAvoidanceType), nullptr);
        } else {
            dtVcopy(ag.nvel, ag.dvel);
        }
        // Towards the chosen velocity within the agent's acceleration, then a step along it.
        const float max_change = ag.params.maxAcceleration * dt;
        float dv[3];
        dtVsub(dv, ag.nvel, ag.vel);
        const float change = dtVlen(dv);
        if (change > max_change) dtVscale(dv, dv, max_change / change);
        dtVadd(out.vel, ag.vel, dv);
        if (dtVlen(out.vel) > 0.0001f) dtVmad(out.pos, ag.npos, out.vel, dt);
        else dtVset(out.vel, 0, 0, 0);
    });

    // Overlapping agents pushed apart, each round from where the last round left every agent.
    auto& pushed = crowd_pushed;
    pushed.resize(static_cast<std::size_t>(count));
    std::vector<int>& slot_of = crowd_slot;
    slot_of.assign(static_cast<std::size_t>(crowd_capacity), -1);
    for (int i = 0; i < count; ++i) slot_of[static_cast<std::size_t>(moving[static_cast<std::size_t>(i)])] = i;
    for (int i = 0; i < count; ++i) {
        dtCrowdAgent& ag = agent_at(i);
        if (ag.state == DT_CROWDAGENT_STATE_WALKING) dtVcopy(ag.vel, next[static_cast<std::size_t>(i)].vel);
    }
    for (int round = 0; round < collision_rounds; ++round) {
        for (int i = 0; i < count; ++i) {
            const dtCrowdAgent& ag = agent_at(i);
            const float* pos = next[static_cast<std::size_t>(i)].pos;
            float* out = pushed[static_cast<std::size_t>(i)].data();
            dtVcopy(out, pos);
            if (ag.state != DT_CROWDAGENT_STATE_WALKING) continue;
            float disp[3] = {0, 0, 0};
            float weight = 0;
            for (int j = 0; j < ag.nneis; ++j) {
                const int other_index = ag.neis[j].idx;
                const dtCrowdAgent& other = all[other_index];
                const int other_slot = slot_of[static_cast<std::size_t>(other_index)];
                const float* other_pos = other_slot >= 0 ? next[static_cast<std::size_t>(other_slot)].pos : other.npos;
                float diff[3];
                dtVsub(diff, pos, other_pos);
                diff[1] = 0;
                float d = dtVlenSqr(diff);
                const float reach = ag.params.radius + other.params.radius;
                if (d > dtSqr(reach)) continue;
                d = std::sqrt(d);
                float push;
                if (d < 0.0001f) {
                    // On top of each other: apart sideways to the way each wants to go.
                    if (moving[static_cast<std::size_t>(i)] > other_index) dtVset(diff, -ag.dvel[2], 0, ag.dvel[0]);
                    else dtVset(diff, ag.dvel[2], 0, -ag.dvel[0]);
                    push = 0.01f;
                } else {
                    push = (1.0f / d) * ((reach - d) * 0.5f) * collision_share;
                }
                dtVmad(disp, disp, diff, push);
                weight += 1.0f;
            }
            if (weight > 0.0001f) dtVscale(disp, disp, 1.0f / weight);
            dtVadd(out, pos, disp);
        }
        for (int i = 0; i < count; ++i) dtVcopy(next[static_cast<std::size_t>(i)].pos, pushed[static_cast<std::size_t>(i)].data());
    }

    // Each agent along its corridor to where it got, kept on the mesh.
    each([&](int i, CrowdWorkspace& w) {
        dtCrowdAgent& ag = agent_at(i);
        if (ag.state != DT_CROWDAGENT_STATE_WALKING) return;
        dtVcopy(ag.npos, next[static_cast<std::size_t>(i)].pos);
        ag.corridor.movePosition(ag.npos, w.query.get(), crowd->getFilter(ag.params.queryFilterType));
        dtVcopy(ag.npos, ag.corridor.getPos());
        if (ag.targetState == DT_CROWDAGENT_TARGET_NONE || ag.targetState == DT_CROWDAGENT_TARGET_VELOCITY)
            ag.corridor.reset(ag.corridor.getFirstPoly(), ag.npos);
    });
}

}  // namespace eng
