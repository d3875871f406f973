/*
 * Holds an agent's settings and passes its requests and queries on to the navigation system that
 * moves it. Enabling puts the settings in order and then registers the agent; disabling takes it
 * out again. Calls that need the crowd first test nav_state_->registered and otherwise give a
 * neutral answer, such as zero velocity or an empty path. Checked setters and values loaded from
 * scenes go through the same test, but a setter keeps the old value where loading falls back to a
 * default.
 */
#include <cmath>

#include "engine/navigation/navigation_impl.h"

namespace eng {

namespace {
// Registered agents keep their system at hand: agent calls come many times a frame.
Navigation::Impl& nav(const NavAgent& a) {
    // An agent without an owner goes through its engine instead, which lets set_area_mask work on
    // an agent that is not registered.
    Navigation::Impl* owner = a.nav_state().owner;
    return owner ? *owner : navigation(a.engine()).impl();
}
}  // namespace

NavAgent::NavAgent() : nav_state_(std::make_unique<NavAgentState>()) {}
// Defined here because the unique_ptr needs the complete NavAgentState to delete it.
NavAgent::~NavAgent() = default;

// Fields are bound straight to the members, so values written this way skip the setters' checks;
// sanitize catches them when the agent is enabled.
void NavAgent::describe(TypeBuilder<NavAgent>& t) {
    t.name("NavAgent");
    t.field("speed", &NavAgent::speed_);
    t.field("acceleration", &NavAgent::acceleration_);
    t.field("angular_speed", &NavAgent::angular_speed_);
    t.field("stopping_distance", &NavAgent::stopping_distance_);
    t.field("radius", &NavAgent::radius_);
    t.field("height", &NavAgent::height_);
    t.field("base_offset", &NavAgent::base_offset_);
    t.field("area_mask", &NavAgent::area_mask_);
    t.field("face_motion", &NavAgent::face_motion);
    t.field("avoid_others", &NavAgent::avoid_others);
    t.state("stopped", &NavAgent::stopped_);
    t.state("nav_state", &NavAgent::nav_state_);
    t.op("stop", &NavAgent::stop);
    t.op("resume", &NavAgent::resume);
}

// Refuses NaN, infinities and negative numbers, and zero unless allowed, and logs each refusal.
// What happens to the old value is up to the caller.
bool NavAgent::accept(const char* what, float value, bool zero_allowed) {
    if (std::isfinite(value) && (value > 0 || (zero_allowed && value == 0))) return true;
    engine().log().warn("NavAgent", object().path(), std::string(what) + " " + std::to_string(value) +
                           " ignored (must be finite and " + (zero_allowed ? "at least 0)" : "more than 0)"));
    return false;
}

// Scene files can hold values the setters would refuse; those fall back to the defaults.
void NavAgent::sanitize() {
    // Fallbacks come from a freshly made agent, so they follow the class's own defaults without a
    // second list to maintain.
    const NavAgent defaults;
    auto check = [&](const char* what, float& value, float fallback, bool zero_allowed) {
        if (!accept(what, value, zero_allowed)) value = fallback;
    };
    check("speed", speed_, defaults.speed_, true);
    check("acceleration", acceleration_, defaults.acceleration_, true);
    check("angular_speed", angular_speed_, defaults.angular_speed_, true);
    check("stopping_distance", stopping_distance_, defaults.stopping_distance_, true);
    check("radius", radius_, defaults.radius_, false);
    check("height", height_, defaults.height_, false);
    // The offset may be negative, so being finite is all that is asked of it.
    if (!std::isfinite(base_offset_)) base_offset_ = 0;
    if (area_mask_ == 0) {
        engine().log().warn("NavAgent", object().path(), "area_mask 0 allows no area; every area allowed");
        area_mask_ = all_nav_areas;
    }
}

void NavAgent::set_speed(float v) {
    if (accept("speed", v, true)) speed_ = v;
}
void NavAgent::set_acceleration(float v) {
    if (accept("acceleration", v, true)) acceleration_ = v;
}
void NavAgent::set_stopping_distance(float v) {
    if (accept("stopping_distance", v, true)) stopping_distance_ = v;
}
void NavAgent::set_radius(float v) {
    if (accept("radius", v, false)) radius_ = v;
}

void NavAgent::set_area_mask(std::uint32_t mask) {
    if (mask == 0) {
        engine().log().warn("NavAgent", object().path(), "area mask 0 allows no area; ignored");
        return;
    }
    // Asked before the mask is stored, so a mask that gets no filter slot leaves the old one in
    // force.
    if (nav(*this).filter_slot(mask) < 0) {
        warn("more than 16 different area masks in use; area mask unchanged");
        return;
    }
    area_mask_ = mask;
}

void NavAgent::on_enabled() {
    // Has to come first, so that registration sees only usable values.
    sanitize();
    navigation(engine()).add_agent(*this);
}

void NavAgent::on_disabled() {
    // Looks the system up and accepts that there is none, in which case there is nothing to be
    // removed from.
    if (auto* n = engine().system<Navigation>()) n->remove_agent(*this);
}

bool NavAgent::set_destination(Vec3 target) {
    if (!nav_state_->registered) {
        engine().log().warn("NavAgent", object().path(), "inactive, destination ignored");
        return false;
    }
    return nav(*this).set_destination(*this, target);
}

// Without a destination this is the agent's own position, so a distance measured to it comes out
// as zero.
Vec3 NavAgent::destination() const {
    return nav_state_->wants_destination ? nav_state_->destination : object().position();
}

Vec3 NavAgent::velocity() const {
    const dtCrowdAgent* ag = nav_state_->registered ? nav(*this).crowd_agent(*this) : nullptr;
    return ag ? from_dt(ag->vel) : Vec3::zero();
}

// Overwrites the crowd's current velocity and leaves the destination alone. For an unregistered
// agent a finite velocity is dropped without a word.
void NavAgent::set_velocity(Vec3 v) {
    if (!finite(v)) {
        engine().log().warn("NavAgent", object().path(), std::string("velocity ") + describe_point(v) +
                               " is not finite; ignored");
        return;
    }
    if (dtCrowdAgent* ag = nav_state_->registered ? nav(*this).crowd_agent(*this) : nullptr) {
        const auto raw = to_dt(v);
        std::copy(raw.begin(), raw.end(), ag->vel);
    }
}

Vec3 NavAgent::desired_velocity() const {
    const dtCrowdAgent* ag = nav_state_->registered ? nav(*this).crowd_agent(*this) : nullptr;
    // dvel is what the crowd wants, vel what the agent really does. It is reported as zero while
    // stopped or without a destination, whatever the crowd still holds.
    return ag && !stopped_ && nav_state_->wants_destination ? from_dt(ag->dvel) : Vec3::zero();
}

std::vector<Vec3> NavAgent::path_corners() const {
    return nav_state_->registered ? nav(*this).path_corners(*this) : std::vector<Vec3>{};
}

// An unregistered agent also answers 0, so zero alone does not mean it has arrived.
float NavAgent::remaining_distance() const {
    return nav_state_->registered ? nav(*this).remaining_distance(*this) : 0.0f;
}

// True once the crowd has accepted a path. It is never true together with path_pending, which
// covers the request states before that; after a failed request both are false.
bool NavAgent::has_path() const {
    const dtCrowdAgent* ag = nav_state_->registered ? nav(*this).crowd_agent(*this) : nullptr;
    return ag && nav_state_->wants_destination && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavAgent::path_pending() const {
    const dtCrowdAgent* ag = nav_state_->registered ? nav(*this).crowd_agent(*this) : nullptr;
    return ag && nav_state_->wants_destination &&
           (ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING || ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
            ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
}

bool NavAgent::on_mesh() const {
    if (!nav_state_->registered) return false;
    auto& impl = nav(*this);
    // Called before the crowd agent is fetched, so that the pointer is taken after whatever this
    // changes.
    impl.ensure_ready();
    const dtCrowdAgent* ag = impl.crowd_agent(*this);
    return ag && ag->state != DT_CROWDAGENT_STATE_INVALID;
}

}  // namespace eng
