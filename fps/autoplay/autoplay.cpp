#include "fps/autoplay/autoplay.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "fps/hits.h"
#include "fps/player_body.h"
#include "fps/player_input.h"
#include "fps/player_look.h"
#include "fps/weapon.h"
#include "fps/weapon_inventory.h"

namespace fps {

namespace {
float yaw_of(eng::Vec3 d) { return std::atan2(d.x, d.z) * eng::rad_to_deg; }
float pitch_of(eng::Vec3 d) { return -std::asin(std::clamp(d.y, -1.0f, 1.0f)) * eng::rad_to_deg; }
float wrap_degrees(float a) {
    a = std::fmod(a + 180.0f, 360.0f);
    return (a < 0 ? a + 360.0f : a) - 180.0f;
}
bool can_be_hurt(const eng::Collider& c) {
    const eng::Object& o = c.object();
    return (o.layer() == hit_receiver_layer && o.get_component<HitReceiver>()) || o.get_component<ShotTarget>();
}
}  // namespace

void Autoplay::describe(eng::TypeBuilder<Autoplay>& t) {
    t.name("FpsAutoplay");
    t.field("target_tag", &Autoplay::target_tag);
    t.field("view_distance", &Autoplay::view_distance);
    t.field("aim_tolerance", &Autoplay::aim_tolerance);
    t.field("max_turn", &Autoplay::max_turn);
    t.field("search_turn", &Autoplay::search_turn);
    t.field("walk_deflection", &Autoplay::walk_deflection);
    t.field("reaction_min", &Autoplay::reaction_min);
    t.field("reaction_max", &Autoplay::reaction_max);
    t.field("aim_error", &Autoplay::aim_error);
    t.field("seed", &Autoplay::seed);
    t.field("playing", &Autoplay::playing);
    t.field("input", &Autoplay::input);
    t.field("look", &Autoplay::look);
    t.field("weapons", &Autoplay::weapons);
    t.field("body", &Autoplay::body);
    t.state("target", &Autoplay::target_);
    t.state("firing", &Autoplay::firing_);
    t.state("dice", &Autoplay::dice_);
    t.state("react_at", &Autoplay::react_at_);
    t.state("aim_offset", &Autoplay::aim_offset_);
    t.state("shots_seen", &Autoplay::shots_seen_);
    t.op("set_playing", &Autoplay::set_playing);
}

void Autoplay::on_created() {
    dice_.seed(seed);
    if (!input) input = engine().find_component<PlayerInput>();
    if (!look) look = engine().find_component<PlayerLook>();
    if (!weapons) weapons = engine().find_component<WeaponInventory>();
    if (!body) body = engine().find_component<PlayerBody>();
}

void Autoplay::on_disabled() { release_controls(); }

void Autoplay::set_playing(bool on) {
    if (playing && !on) release_controls();
    playing = on;
}

void Autoplay::release_controls() {
    if (input) {
        input->Fire_UI(false);
        if (input->Joystick) input->Joystick->release();
    }
    if (look) {
        look->setPointer({0, 0});
        look->allowAiming(false);
    }
    firing_ = false;
    target_ = nullptr;
}

Autoplay::Sight Autoplay::nearest_visible() const {
    const eng::Vec3 eye = look->object().position();
    // Nearest first, so the first part in sight settles it with as few rays as possible.
    std::vector<Sight> candidates;
    for (eng::Object* root : engine().find_all_with_tag(target_tag))
        for (eng::Collider* c : root->get_components_in_children<eng::Collider>()) {
            if (c->is_trigger || !c->is_active_and_enabled() || !can_be_hurt(*c)) continue;
            const eng::Vec3 point = collider_position(*c);
            const float d = eng::distance(eye, point);
            if (d <= view_distance) candidates.push_back({root, point, d});
        }
    std::sort(candidates.begin(), candidates.end(), [](const Sight& a, const Sight& b) { return a.distance < b.distance; });
    auto& world = eng::physics(engine());
    for (const Sight& s : candidates) {
        auto hit = world.ray_cast(eye, s.point - eye, s.distance + 0.5f);
        if (hit && (hit->object == s.target || hit->object->is_descendant_of(*s.target))) return s;
    }
    return {};
}

const eng::Object* Autoplay::nearest_target(eng::Vec3 from) const {
    const eng::Object* best = nullptr;
    float best_distance = view_distance;
    for (eng::Object* root : engine().find_all_with_tag(target_tag)) {
        const float d = eng::distance(from, root->position());
        if (d < best_distance) {
            best = root;
            best_distance = d;
        }
    }
    return best;
}

bool Autoplay::blocked_ahead(eng::Vec3 facing) const {
    if (!body) return false;
    eng::Vec3 flat{facing.x, 0, facing.z};
    if (flat.length() < 1e-3f) return false;
    // From the body's middle, which the ray starts inside and so does not hit.
    return eng::physics(engine()).ray_cast(body->object().position(), flat.normalized(), blocked_distance).has_value();
}

bool Autoplay::line_of_fire_clear(const Sight& sight, eng::Vec3 facing, float reach) const {
    // Aimed within the tolerance is not enough when someone stands close to the line: the shot goes
    // where the camera faces once this frame's turn is done, somewhere between the present facing and
    // the aim, so both rays must be free of bystanders and walls up to the target. Past it a shot may
    // go wide, into the open or the ground, but never into someone who must not be hit.
    auto hit = eng::physics(engine()).ray_cast(look->object().position(), facing, reach);
    if (!hit) return true;
    for (const eng::Object* o = hit->object; o; o = o->parent())
        if (o == sight.target || o->compare_tag(target_tag)) return true;  // the target or another of its kind
    if (hit->collider && can_be_hurt(*hit->collider)) return false;
    return hit->distance >= sight.distance - 0.5f;
}

void Autoplay::turn_by(float yaw_degrees, float pitch_degrees) {
    // The look turns by pointer / 10 × working sensitivity per frame. The input component may take the
    // fire button as last set before this frame's turn, so right after a shot request the turn stays
    // within the aim tolerance: a quick swing to the next target must not carry a shot with it.
    const float sens = std::max(look->working_sensitivity(), 0.01f);
    const float limit = firing_ ? std::min(max_turn, aim_tolerance) : max_turn;
    const float yaw = std::clamp(yaw_degrees, -limit, limit);
    const float pitch = std::clamp(pitch_degrees, -limit, limit);
    look->allowAiming(true);
    look->setPointer({yaw / sens * 10, -pitch / sens * 10});
}

void Autoplay::on_frame() {
    if (!input || !look || !playing) return;
    if (body && body->dead()) {
        if (firing_ || target_) release_controls();
        return;
    }
    const Sight sight = nearest_visible();
    if (sight.target && sight.target != target_.get()) {
        react_at_ = engine().time() + dice_.range(reaction_min, reaction_max);
        aim_offset_ = dice_.inside_unit_sphere() * aim_error;
    }
    target_ = sight.target;
    const eng::Vec3 facing = look->object().forward();
    auto* weapon = weapons ? static_cast<Weapon*>(weapons->current_weapon()) : nullptr;

    if (weapon && !weapon->is_melee() && !weapon->reloading() && weapon->values().magazine == 0 &&
        weapon->values().reserve > 0)
        input->press_reload(true);

    if (!sight.target) {
        firing_ = false;
        input->Fire_UI(false);
        // Out of sight is not out of mind: walk towards the nearest target (round the wall that hides
        // it, or into its sentry's view); with none left, look around while walking.
        const eng::Vec3 eye = look->object().position();
        const eng::Object* hidden = nearest_target(eye);
        const float turn = hidden ? wrap_degrees(yaw_of(hidden->position() - eye) - yaw_of(facing)) : search_turn;
        turn_by(turn, -pitch_of(facing));  // level the view while walking
        if (input->Joystick) {
            // Something right in front (a wall, a bystander): side-step round it.
            if (hidden && blocked_ahead(facing)) input->Joystick->set_axes(walk_deflection, walk_deflection * 0.3f);
            else input->Joystick->set_axes(0, walk_deflection);
        }
        return;
    }
    // Each shot brings the aim closer, as a person corrects after seeing where it went.
    if (weapon && weapon->attacks() != shots_seen_) {
        shots_seen_ = weapon->attacks();
        aim_offset_ = aim_offset_ * 0.5f;
    }
    const eng::Vec3 eye = look->object().position();
    const eng::Vec3 to = (sight.point + aim_offset_ - eye).normalized();
    const eng::Vec3 straight = (sight.point - eye).normalized();
    const float yaw_error = wrap_degrees(yaw_of(to) - yaw_of(facing));
    const float pitch_error = pitch_of(to) - pitch_of(facing);
    turn_by(yaw_error, pitch_error);
    const float reach = weapon ? (weapon->is_melee() ? weapon->melee_range : weapon->range) : view_distance;
    const bool in_range = sight.distance <= reach;
    const bool aimed = std::fabs(yaw_error) <= aim_tolerance && std::fabs(pitch_error) <= aim_tolerance;
    const bool clear = aimed && line_of_fire_clear(sight, facing, reach) && line_of_fire_clear(sight, to, reach) &&
                       line_of_fire_clear(sight, straight, sight.distance + 1.0f);
    if (input->Joystick) {
        // Aimed but someone in the way: side-step until the line of fire is clear.
        if (!in_range) input->Joystick->set_axes(0, walk_deflection);
        else if (aimed && !clear) input->Joystick->set_axes(walk_deflection, 0);
        else input->Joystick->release();
    }
    const bool on_target = clear && engine().time() >= react_at_;
    // A semi-automatic gun needs the button let go between shots: alternate while on target.
    firing_ = on_target && in_range && (!weapon || weapon->automatic || !firing_);
    input->Fire_UI(firing_);
}

}  // namespace fps
