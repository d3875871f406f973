// Agents on the crowd: their place in it, their steering parameters and the per-frame motion.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/navigation/navigation_impl.h"

namespace eng {

namespace {

// Longer frames are moved in steps of at most this, so corners are not cut on a hitch.
constexpr float max_crowd_step = 0.1f;

// Steering detail by how far an agent still is from its destination: agents closing in on it (a
// chased player, a waypoint) are where the crowd is dense and watched, and steer round each other
// with care; the ones still far off look at fewer neighbours, sample fewer velocities or none, and
// shorten their paths less often. Every agent is still pushed out of the others it overlaps and
// kept on the mesh, so none walks through another or through an obstacle.
constexpr float full_detail_within = 8.0f;
constexpr float some_detail_within = 20.0f;
constexpr int full_avoidance = 0, cheap_avoidance = 1;
// Agents farther off are moved on one frame in this many, by that many frames' worth of motion, so
// they keep their speed. The periods divide each other and count from the same frame: agents that
// move on a frame meet every other agent that moves on it, and all meet on every fourth frame.
constexpr int some_detail_period = 2, far_period = 4;

}  // namespace

// Length of the corner list the crowd steers by, and whether it reaches the end of the path.
float corner_length(const dtCrowdAgent& ag, bool& reaches_end) {
    float d = 0;
    Vec3 from = from_dt(ag.npos);
    for (int i = 0; i < ag.ncorners; ++i) {
        const Vec3 c = from_dt(&ag.cornerVerts[i * 3]);
        d += distance(from, c);
        from = c;
    }
    reaches_end = ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
    return d;
}

void Navigation::Impl::make_crowd(int capacity) {
    crowd.reset(dtAllocCrowd());
    float max_radius = settings.agent_radius;
    for (NavAgent* a : agents) max_radius = std::max(max_radius, a->radius());
    // Detour's neighbour grid has cells of three times the radius it is given: four agent radii make
    // a cell about the size of the widest neighbour query, so a query reads few cells and few agents.
    if (!crowd || !crowd->init(capacity, max_radius * 4 / 3, mesh.get())) {
        engine.log().error("navigation: cannot set up agents on the mesh");
        crowd.reset();
        crowd_capacity = 0;
        return;
    }
    crowd_capacity = capacity;
    dtObstacleAvoidanceParams avoid{};
    avoid.velBias = 0.5f;
    avoid.weightDesVel = 2.0f;
    avoid.weightCurVel = 0.75f;
    avoid.weightSide = 0.75f;
    avoid.weightToi = 2.5f;
    avoid.horizTime = 2.5f;
    avoid.gridSize = 33;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 2;
    crowd->setObstacleAvoidanceParams(full_avoidance, &avoid);
    // Odd: Detour leaves one sample of every ring unset with an even number of divisions.
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 1;
    avoid.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(cheap_avoidance, &avoid);
    for (std::size_t i = 0; i < filter_masks.size(); ++i)
        crowd->getEditableFilter(static_cast<int>(i))->setIncludeFlags(nav_include_flags(filter_masks[i]));
}

int Navigation::Impl::filter_slot(std::uint32_t mask) {
    if (filter_masks.empty()) filter_masks.push_back(all_nav_areas);
    for (std::size_t i = 0; i < filter_masks.size(); ++i)
        if (filter_masks[i] == mask) return static_cast<int>(i);
    if (filter_masks.size() >= static_cast<std::size_t>(DT_CROWD_MAX_QUERY_FILTER_TYPE)) return -1;
    filter_masks.push_back(mask);
    const int slot = static_cast<int>(filter_masks.size() - 1);
    if (crowd) crowd->getEditableFilter(slot)->setIncludeFlags(nav_include_flags(mask));
    return slot;
}

dtCrowdAgent* Navigation::Impl::crowd_agent(const NavAgent& a) const {
    const int i = a.nav_state().crowd_index;
    return crowd && i >= 0 ? crowd->getEditableAgent(i) : nullptr;
}

dtCrowdAgentParams Navigation::Impl::params_of(NavAgent& a, const dtCrowdAgent* ag) {
    auto& rt = a.nav_state();
    if (rt.filter_mask != a.area_mask()) {
        rt.filter_mask = a.area_mask();
        rt.filter = filter_slot(a.area_mask());
        if (rt.filter < 0) {
            a.warn("more than 16 different area masks in use; this agent walks every area");
            rt.filter = 0;
        }
    }
    // How far along its corners the end of the path is, when the corners reach it.
    float to_end = std::numeric_limits<float>::infinity();
    if (ag && rt.wants_destination && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
        bool reaches_end = false;
        const float d = corner_length(*ag, reaches_end);
        if (reaches_end) to_end = d;
    }
    // Brake early enough to come to rest at the stopping distance, not past it.
    const float v2 = ag ? ag->vel[0] * ag->vel[0] + ag->vel[2] * ag->vel[2] : 0;
    const float braking_length = a.acceleration() > 0 ? v2 / (2 * a.acceleration()) : 0;
    const bool braking = a.stopped() || (a.stopping_distance() > 0 && to_end <= a.stopping_distance() + braking_length);
    // Straight-line distance to the end of the path: no more than the path, and cheap.
    const float to_target = ag && rt.wants_destination && ag->targetState == DT_CROWDAGENT_TARGET_VALID
                                ? std::hypot(ag->targetPos[0] - ag->npos[0], ag->targetPos[2] - ag->npos[2])
                                : 0.0f;
    const bool full = to_target < full_detail_within, some = to_target < some_detail_within;
    // In a packed crowd the agent's full set of neighbours stands close by: a search just past the
    // farthest of them finds the same ones, among far fewer candidates, and finer avoidance than the
    // cheap one buys nothing where there is no room to steer.
    const bool packed = ag && ag->nneis >= DT_CROWDAGENT_MAX_NEIGHBOURS;
    float query_range = a.radius() * (full ? 5.0f : some ? 4.0f : 3.0f);
    if (packed)
        query_range = std::clamp(std::sqrt(ag->neis[ag->nneis - 1].dist) + a.radius(), 3 * a.radius(), query_range);
    dtCrowdAgentParams p{};
    p.radius = a.radius();
    p.height = a.height();
    p.maxAcceleration = a.acceleration();
    p.maxSpeed = braking ? 0.0f : a.speed();
    p.collisionQueryRange = query_range;
    p.pathOptimizationRange = a.radius() * 30;
    p.separationWeight = 0;
    // Avoidance only while others are near and the walk is not ending: it makes a lone agent on the
    // mesh's edge (where destinations by walls lie) dither against that edge, and agents settling into
    // their places next to each other dither too. Overlaps are still pushed apart.
    // A braking agent's velocity samples are all zero: avoidance would only spend time to say so.
    // Nor does an agent hemmed in on every side steer round the others: it has nowhere to turn to.
    const bool hemmed_in = packed && ag->neis[ag->nneis - 1].dist < (3 * a.radius()) * (3 * a.radius());
    const bool avoid = a.avoid_others && ag && ag->nneis > 0 && to_end > 4 * a.radius() && some && !braking && !hemmed_in;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | (some ? DT_CROWD_OPTIMIZE_VIS : 0) | DT_CROWD_OPTIMIZE_TOPO |
                    (avoid ? DT_CROWD_OBSTACLE_AVOIDANCE : 0);
    rt.period = !ag || ag->state != DT_CROWDAGENT_STATE_WALKING || to_target <= 0 || full ? 1
                : some                                                                 ? some_detail_period
                                                                                       : far_period;
    p.obstacleAvoidanceType = static_cast<unsigned char>(full && !packed ? full_avoidance : cheap_avoidance);
    p.queryFilterType = static_cast<unsigned char>(rt.filter);
    p.userData = &a;
    return p;
}

bool Navigation::Impl::place(NavAgent& a) {
    auto& rt = a.nav_state();
    rt.placement_tried = true;
    rt.placed_at = a.object().position();
    if (!query) return false;
    if (!crowd) make_crowd(std::max<int>(32, static_cast<int>(agents.size())));
    if (!crowd) return false;

    const Vec3 feet = rt.placed_at - Vec3{0, a.base_offset(), 0};
    const float up = std::max(placement_search, a.height());
    dtPolyRef ref = 0;
    Vec3 on_mesh;
    if (!nearest_poly(feet, {placement_search, up, placement_search}, a.area_mask(), ref, on_mesh)) {
        a.warn("no navigation mesh near " + describe_point(feet) + "; the agent stands still until it is moved onto the mesh");
        return false;
    }
    const dtCrowdAgentParams params = params_of(a, nullptr);
    const auto pos = to_dt(on_mesh);
    int index = crowd->addAgent(pos.data(), &params);
    if (index < 0) {
        // Full: a crowd twice the size takes every agent over, where they stand.
        std::vector<std::pair<NavAgent*, Vec3>> moved;
        for (NavAgent* other : agents)
            if (dtCrowdAgent* ag = crowd_agent(*other)) {
                moved.emplace_back(other, from_dt(ag->vel));
                other->nav_state().crowd_index = -1;
            }
        make_crowd(crowd_capacity * 2);
        if (!crowd) return false;
        for (auto& [other, vel] : moved)
            if (place(*other))
                if (dtCrowdAgent* ag = crowd_agent(*other)) {
                    const auto v = to_dt(vel);
                    std::copy(v.begin(), v.end(), ag->vel);
                }
        index = crowd->addAgent(pos.data(), &params);
        if (index < 0) return false;
    }
    rt.crowd_index = index;
    rt.corners_fresh = false;
    rt.portals_ok = false;
    a.object().set_position(on_mesh + Vec3{0, a.base_offset(), 0});
    rt.placed_at = a.object().position();
    rt.remaining_valid = false;
    // A destination it had (before a rebuild or a move) is taken up again from here.
    if (rt.wants_destination) {
        dtPolyRef target_ref = 0;
        Vec3 target;
        const float s = destination_search;
        rt.cut_off = false;
        if (!nearest_poly(rt.asked, {s, s, s}, a.area_mask(), target_ref, target) || !request(a, target_ref, target))
            rt.wants_destination = false;
    }
    return true;
}

void Navigation::Impl::unplace(NavAgent& a) {
    auto& rt = a.nav_state();
    if (crowd && rt.crowd_index >= 0) crowd->removeAgent(rt.crowd_index);
    rt.crowd_index = -1;
    rt.remaining_valid = false;
    rt.corners_fresh = false;
}

void Navigation::Impl::follow_teleport(NavAgent& a) {
    auto& rt = a.nav_state();
    if (!rt.placement_tried) return;  // placed at the next ensure_ready
    if (approx_equal(a.object().position(), rt.placed_at, 1e-3f)) return;
    unplace(a);
    place(a);
}

void Navigation::Impl::step(float dt) {
    if (agents.empty()) return;
    ensure_ready();
    if (!crowd) return;
    for (std::size_t i = 0; i < agents.size(); ++i) follow_teleport(*agents[i]);
    if (!(dt > 0)) return;
    ++crowd_updates;
    for (NavAgent* a : agents) {
        auto& rt = a->nav_state();
        rt.held = false;
        dtCrowdAgent* ag = crowd_agent(*a);
        if (!ag) continue;
        dtCrowdAgentParams p = params_of(*a, ag);
        if (rt.period > 1) {
            if (crowd_updates % static_cast<unsigned>(rt.period) != 0) {
                // Out of the crowd for this update: not moved, and not met by the others.
                rt.held = true;
            } else {
                // A period's worth of motion in one update: speeds scaled by it, accelerations by its square.
                const float k = static_cast<float>(rt.period);
                p.maxSpeed *= k;
                p.maxAcceleration *= k * k;
                for (float& v : ag->vel) v *= k;
            }
        }
        crowd->updateAgentParameters(rt.crowd_index, &p);
    }
    const int steps = static_cast<int>(std::ceil(dt / max_crowd_step));
    for (int i = 0; i < steps; ++i) update_crowd(dt / static_cast<float>(steps));
    for (NavAgent* a : agents) {
        auto& rt = a->nav_state();
        dtCrowdAgent* ag = crowd_agent(*a);
        if (ag && rt.held) continue;
        if (ag && rt.period > 1) {
            const float k = static_cast<float>(rt.period);
            for (float* v : {ag->vel, ag->dvel, ag->nvel})
                for (int i = 0; i < 3; ++i) v[i] /= k;
        }
        rt.corners_fresh = true;
        settle_partial_path(*a);
        write_back(*a, dt * static_cast<float>(rt.period));
    }
}

void Navigation::Impl::write_back(NavAgent& a, float dt) {
    dtCrowdAgent* ag = crowd_agent(a);
    if (!ag || ag->state == DT_CROWDAGENT_STATE_INVALID) return;
    auto& rt = a.nav_state();
    Object& o = a.object();
    o.set_position(from_dt(ag->npos) + Vec3{0, a.base_offset(), 0});
    rt.placed_at = o.position();
    rt.remaining_valid = false;
    if (!a.face_motion || a.angular_speed() <= 0) return;
    // Creeping into place at the end of a walk should not swing the agent round.
    const Vec3 flat{ag->vel[0], 0, ag->vel[2]};
    if (flat.length() < 0.1f) return;
    o.set_rotation(rotate_towards(o.rotation(), Quat::look_rotation(flat), a.angular_speed() * dt));
}

}  // namespace eng
