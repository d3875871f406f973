// Agents' paths: planning them when a destination is set, the reachable point nearest to an
// unreachable destination, and the length of the path still ahead.
#include <algorithm>
#include <cmath>

#include "engine/navigation/navigation_impl.h"

namespace eng {

namespace {

constexpr int max_path_polys = 256;
// A destination that moves this little is dragged along the existing path instead of planned anew,
// so agents chasing a moving target re-plan only when it jumps, or once it has been dragged so far
// that the dragged path may have become a detour.
// Agents far from their target may drag further: a detour of a few units on a long way is not seen,
// and the crowd's own path shortening takes it out as they go.
constexpr float drag_distance = 1.0f;
constexpr float replan_after_drag = 5.0f, replan_after_drag_share = 0.5f;
// A target closer than this to the one last given keeps the path as it is: agents re-aimed at a moving
// target every frame look the mesh up again only once it has moved a little, the farther off they
// are the more (up to drag_distance).
constexpr float retarget_distance = 0.25f, retarget_share = 0.05f;

float straight_distance(const dtCrowdAgent& ag, Vec3 target) { return distance(from_dt(ag.npos), target); }

bool pending(const dtCrowdAgent& ag) {
    return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING || ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// The corners of the straight path from start to end along the polygons of path; empty when it fails.
std::vector<Vec3> straight_path(const dtNavMeshQuery& q, Vec3 start, Vec3 end, const dtPolyRef* path, int count) {
    float points[max_path_polys * 3];
    int n = 0;
    const auto s = to_dt(start), e = to_dt(end);
    if (count <= 0 ||
        dtStatusFailed(q.findStraightPath(s.data(), e.data(), path, count, points, nullptr, nullptr, &n, max_path_polys)))
        return {};
    std::vector<Vec3> corners;
    corners.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) corners.push_back(from_dt(&points[i * 3]));
    return corners;
}

float straight_length(const dtNavMeshQuery& q, Vec3 start, Vec3 end, const dtPolyRef* path, int count) {
    const std::vector<Vec3> corners = straight_path(q, start, end, path, count);
    float d = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) d += distance(corners[i - 1], corners[i]);
    return d;
}

}  // namespace

// Planned here rather than by the crowd's path queue, which spreads its work over frames: the caller
// reads the destination and the remaining distance back at once, and agents re-targeted every frame
// would otherwise restart their queued requests for ever.
bool Navigation::Impl::request(NavAgent& a, dtPolyRef ref, Vec3 target) {
    dtCrowdAgent* ag = crowd_agent(a);
    if (!ag) return false;
    auto& rt = a.nav_state();
    rt.corners_fresh = false;
    const dtQueryFilter* filter = crowd->getFilter(ag->params.queryFilterType);
    const auto t = to_dt(target);

    // A small move of a reachable target drags the end of the path along.
    const float moved = distance(target, from_dt(ag->targetPos));
    if (!rt.cut_off && ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getLastPoly() == ag->targetRef &&
        moved <= drag_distance &&
        rt.dragged + moved <= std::max(replan_after_drag, replan_after_drag_share * straight_distance(*ag, target))) {
        if (ag->corridor.moveTargetPosition(t.data(), query.get(), filter) &&
            distance(from_dt(ag->corridor.getTarget()), target) < 1e-3f) {
            std::copy(t.begin(), t.end(), ag->targetPos);
            ag->targetRef = ag->corridor.getLastPoly();
            rt.destination = rt.asked = target;
            rt.dragged += moved;
            return true;
        }
    }
    // A small move of a target it cannot reach leaves the nearest reachable point about where it was.
    if (rt.cut_off && ag->targetState == DT_CROWDAGENT_TARGET_VALID && distance(target, rt.asked) <= drag_distance)
        return true;

    dtPolyRef end_ref = ref;
    Vec3 end = target;
    bool too_long = false;
    if (!plan(a, ref, target, end_ref, end, too_long)) return false;
    rt.destination = too_long ? target : end;
    rt.asked = target;
    rt.cut_off = !too_long && end_ref != ref;
    rt.long_path = too_long;
    rt.dragged = 0;
    return true;
}

bool Navigation::Impl::plan(NavAgent& a, dtPolyRef ref, Vec3 target, dtPolyRef& end_ref, Vec3& end, bool& too_long) {
    dtCrowdAgent* ag = crowd_agent(a);
    if (!ag) return false;
    a.nav_state().corners_fresh = false;
    const dtQueryFilter* filter = crowd->getFilter(ag->params.queryFilterType);
    const dtPolyRef start = ag->corridor.getFirstPoly();
    const auto t = to_dt(target);
    dtPolyRef path[max_path_polys];
    int n = 0;
    const dtStatus status = query->findPath(start, ref, ag->npos, t.data(), filter, path, &n, max_path_polys);
    if (dtStatusFailed(status) || n == 0) return false;
    end = target;
    end_ref = ref;
    too_long = (status & DT_BUFFER_TOO_SMALL) != 0;
    if (too_long) {
        // The first stretch, to the point of its last polygon nearest the target; the rest is planned
        // from there as the agent nears it.
        float p[3];
        if (dtStatusFailed(query->closestPointOnPoly(path[n - 1], t.data(), p, nullptr))) return false;
        end = from_dt(p);
        end_ref = path[n - 1];
    } else if (path[n - 1] != ref) {
        nearest_reachable(path[n - 1], target, filter, end_ref, end);
        if (end_ref != path[n - 1]) {
            const auto e = to_dt(end);
            if (dtStatusFailed(query->findPath(start, end_ref, ag->npos, e.data(), filter, path, &n, max_path_polys)) ||
                n == 0 || path[n - 1] != end_ref)
                return false;
        }
    }
    const auto e = to_dt(end);
    ag->corridor.setCorridor(e.data(), path, n);
    ag->boundary.reset();
    ag->partial = false;
    // A long path keeps its real target: the corridor ends short of it until the rest is planned.
    const Vec3 aim = too_long ? target : end;
    ag->targetRef = too_long ? ref : end_ref;
    const auto aimed = to_dt(aim);
    std::copy(aimed.begin(), aimed.end(), ag->targetPos);
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0;
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    return true;
}

// Detour's partial path ends on the polygon its search came closest through, which need not hold the
// point nearest to the target: the polygons reachable around that end are searched for it.
void Navigation::Impl::nearest_reachable(dtPolyRef from, Vec3 target, const dtQueryFilter* filter, dtPolyRef& ref,
                                         Vec3& point) const {
    const auto t = to_dt(target);
    float p[3];
    ref = from;
    point = target;
    if (dtStatusSucceed(query->closestPointOnPoly(from, t.data(), p, nullptr))) point = from_dt(p);
    constexpr int max_polys = 512;
    dtPolyRef around[max_polys];
    int count = 0;
    const auto centre = to_dt(point);
    const float radius = std::min(2 * distance(point, target), 50.0f);
    if (dtStatusFailed(query->findPolysAroundCircle(from, centre.data(), radius, filter, around, nullptr, nullptr, &count,
                                                    max_polys)))
        return;
    for (int i = 0; i < count; ++i)
        if (dtStatusSucceed(query->closestPointOnPoly(around[i], t.data(), p, nullptr)) &&
            distance(from_dt(p), target) < distance(point, target)) {
            point = from_dt(p);
            ref = around[i];
        }
}

bool Navigation::Impl::set_destination(NavAgent& a, Vec3 target) {
    auto& rt = a.nav_state();
    auto refuse = [&](const std::string& why) {
        if (!rt.refusal_logged) a.warn(why + "; it keeps its destination");
        rt.refusal_logged = true;
        return false;
    };
    if (!finite(target)) return refuse("destination " + describe_point(target) + " is not finite");
    ensure_ready();
    follow_teleport(a);
    dtCrowdAgent* ag = crowd_agent(a);
    if (!ag) return refuse("not on the navigation mesh, destination " + describe_point(target) + " ignored");
    if (rt.wants_destination && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
        distance(target, rt.given) <
            std::clamp(retarget_share * straight_distance(*ag, target), retarget_distance, drag_distance / 2))
        return true;
    dtPolyRef ref = 0;
    Vec3 on_mesh;
    const float s = destination_search;
    if (!nearest_poly(target, {s, s, s}, a.area_mask(), ref, on_mesh))
        return refuse("no navigation mesh of its areas near destination " + describe_point(target));
    rt.refusal_logged = false;
    if (rt.wants_destination && on_mesh == rt.asked && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
        rt.given = target;
        return true;
    }
    if (!request(a, ref, on_mesh)) return refuse("no path to destination " + describe_point(target));
    rt.given = target;
    rt.wants_destination = true;
    rt.remaining_valid = false;
    rt.corners_fresh = false;
    return true;
}

std::vector<Vec3> Navigation::Impl::path_corners(const NavAgent& a) const {
    const dtCrowdAgent* ag = crowd_agent(a);
    if (!ag || !a.nav_state().wants_destination || ag->state != DT_CROWDAGENT_STATE_WALKING) return {};
    const Vec3 pos = from_dt(ag->npos);
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID)
        return straight_path(*query, pos, from_dt(ag->corridor.getTarget()), ag->corridor.getPath(),
                             ag->corridor.getPathCount());
    if (!pending(*ag)) return {};
    // Still being planned by the crowd: the path it will take.
    dtPolyRef path[max_path_polys];
    int n = 0;
    const dtQueryFilter* filter = crowd->getFilter(ag->params.queryFilterType);
    if (dtStatusFailed(query->findPath(ag->corridor.getFirstPoly(), ag->targetRef, ag->npos, ag->targetPos, filter, path,
                                       &n, max_path_polys)) ||
        n <= 0)
        return {};
    float end[3] = {ag->targetPos[0], ag->targetPos[1], ag->targetPos[2]};
    if (path[n - 1] != ag->targetRef) query->closestPointOnPoly(path[n - 1], ag->targetPos, end, nullptr);
    return straight_path(*query, pos, from_dt(end), path, n);
}

float Navigation::Impl::remaining_distance(const NavAgent& a) const {
    auto& rt = a.nav_state();
    if (rt.remaining_valid) return rt.remaining;
    float d = 0;
    const dtCrowdAgent* ag = crowd_agent(a);
    if (ag && rt.wants_destination && ag->state == DT_CROWDAGENT_STATE_WALKING) {
        const Vec3 pos = from_dt(ag->npos);
        bool reaches_end = false;
        const float along_corners = rt.corners_fresh ? corner_length(*ag, reaches_end) : 0.0f;
        if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && reaches_end) {
            // The crowd's corners already run to the end of the path.
            d = along_corners;
        } else if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
            d = straight_length(*query, pos, from_dt(ag->corridor.getTarget()), ag->corridor.getPath(),
                                ag->corridor.getPathCount());
        } else if (pending(*ag)) {
            // The crowd plans over the next frames; the caller wants the length now.
            dtPolyRef path[max_path_polys];
            int n = 0;
            const dtQueryFilter* filter = crowd->getFilter(ag->params.queryFilterType);
            if (dtStatusSucceed(query->findPath(ag->corridor.getFirstPoly(), ag->targetRef, ag->npos, ag->targetPos, filter,
                                                path, &n, max_path_polys)) &&
                n > 0) {
                float end[3] = {ag->targetPos[0], ag->targetPos[1], ag->targetPos[2]};
                if (path[n - 1] != ag->targetRef) query->closestPointOnPoly(path[n - 1], ag->targetPos, end, nullptr);
                d = straight_length(*query, pos, from_dt(end), path, n);
            }
        }
    }
    rt.remaining = d;
    rt.remaining_valid = true;
    return d;
}

// A corridor that ends short of its target: the first stretch of a long path is planned on once the
// agent nears its end; a corridor cut short otherwise (the topology check found another way) ends at
// the nearest reachable point, which becomes the destination.
void Navigation::Impl::settle_partial_path(NavAgent& a) {
    dtCrowdAgent* ag = crowd_agent(a);
    auto& rt = a.nav_state();
    if (!ag || !rt.wants_destination || ag->targetState != DT_CROWDAGENT_TARGET_VALID) return;
    const dtPolyRef last = ag->corridor.getLastPoly();
    if (last == 0 || last == ag->targetRef) {
        rt.long_path = false;
        return;
    }
    if (rt.long_path) {
        // As Detour's crowd does it: within this many polygons of the stretch's end.
        constexpr int plan_on_within = 10;
        if (ag->corridor.getPathCount() < plan_on_within) request(a, ag->targetRef, from_dt(ag->targetPos));
        return;
    }
    dtPolyRef best_ref = last;
    Vec3 best;
    nearest_reachable(last, from_dt(ag->targetPos), crowd->getFilter(ag->params.queryFilterType), best_ref, best);
    rt.cut_off = true;
    rt.destination = best;
    if (best_ref != last) {
        dtPolyRef end_ref = best_ref;
        Vec3 end = best;
        bool too_long = false;
        if (plan(a, best_ref, best, end_ref, end, too_long)) return;
    }
    ag->targetRef = last;
    std::copy(ag->corridor.getTarget(), ag->corridor.getTarget() + 3, ag->targetPos);
}

}  // namespace eng
