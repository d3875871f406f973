/*
 * Aims the view and the player's body and sets the zoom. setPointer stores the turn; each frame
 * on_frame picks the sensitivity for the zoom state, lets apply_view set field of view and scope,
 * turns the body by yaw, and puts this object at eye height with yaw and pitch. The body holds the
 * lasting yaw, while pitch lives here. PlayerBody casts its use ray from this object.
 */
#include "fps/player_look.h"

#include <algorithm>
#include <cmath>

#include "fps/player_input.h"
#include "fps/weapon.h"
#include "fps/weapon_inventory.h"
#include "platform/engine/look.h"

namespace fps {

void PlayerLook::describe(eng::TypeBuilder<PlayerLook>& t) {
    t.name("FpsLook");
    t.field("UIVector", &PlayerLook::UIVector);
    t.field("canAim", &PlayerLook::canAim);
    t.field("sensitivity", &PlayerLook::sensitivity_value);
    t.field("zoom_factor", &PlayerLook::zoom_factor);
    t.field("eye_height", &PlayerLook::eye_height);
    t.field("min_pitch", &PlayerLook::min_pitch);
    t.field("max_pitch", &PlayerLook::max_pitch);
    t.field("zoom_field_of_view", &PlayerLook::zoom_field_of_view);
    t.field("scope_overlay", &PlayerLook::scope_overlay);
    t.field("weapon_view", &PlayerLook::weapon_view);
    t.field("weapons", &PlayerLook::weapons);
    t.field("body", &PlayerLook::body);
    t.field("input", &PlayerLook::input);
    t.state("working_sensitivity", &PlayerLook::working_sensitivity_);
    t.state("pitch", &PlayerLook::pitch_);
    t.state("yaw", &PlayerLook::yaw_);
    t.state("zoomed", &PlayerLook::zoomed_);
    t.state("scoped", &PlayerLook::scoped_);
    t.state("field_of_view", &PlayerLook::field_of_view_);
    t.state("view_zoomed", &PlayerLook::view_zoomed_);
    t.state("view_weapon", &PlayerLook::view_weapon_);
    t.op("setSens", &PlayerLook::setSens);
    t.op("allowAiming", &PlayerLook::allowAiming);
}

void PlayerLook::on_created() {
    if (!body) body = engine().find_component<PlayerDamage>();
    if (!input) input = engine().find_component<PlayerInput>();
    working_sensitivity_ = sensitivity_value;
    // The camera's own field of view is kept as the unzoomed value that apply_view returns to.
    if (const auto* camera = object().get_component<eng::Camera>()) field_of_view_ = camera->field_of_view;
    if (scope_overlay) scope_overlay->set_active(false);
}

void PlayerLook::apply_view(bool zoom) {
    Weapon* weapon = nullptr;
    if (weapons)
        if (const auto* inventory = weapons->get_component<WeaponInventory>())
            weapon = static_cast<Weapon*>(inventory->current_weapon());
    // Cameras and overlays are touched only when the zoom or the current weapon changed; a field
    // of view set elsewhere in between stays.
    if (zoom == view_zoomed_ && weapon == view_weapon_.get()) return;
    view_zoomed_ = zoom;
    view_weapon_ = weapon;
    const bool scope = zoom && weapon && weapon->scope;
    float fov = field_of_view_;
    // A weapon's own value above 0 wins; otherwise this component's value applies, also with no
    // weapon in hand.
    if (zoom) fov = weapon && weapon->zoom_field_of_view > 0 ? weapon->zoom_field_of_view : zoom_field_of_view;
    for (auto* camera : object().get_components<eng::Camera>()) camera->field_of_view = fov;
    if (scope != scoped_) {
        scoped_ = scope;
        if (scope_overlay) scope_overlay->set_active(scope);
        if (weapon_view) weapon_view->set_active(!scope);
    }
}

void PlayerLook::setSens(float value) {
    // A NaN would pass through the clamp in on_frame into pitch_ and stay there, since pitch
    // builds on its last value.
    if (!std::isfinite(value)) {
        engine().log().warn("FpsLook", "", "setSens with a value that is not finite ignored");
        return;
    }
    sensitivity_value = working_sensitivity_ = value;
}

void PlayerLook::setPointer(eng::Vec2 value) {
    if (!std::isfinite(value.x) || !std::isfinite(value.y)) {
        engine().log().warn("FpsLook", "", "setPointer with a value that is not finite ignored");
        return;
    }
    // A value of (20, 5) is stored as (2, 0.5). Nothing here resets it, so the view keeps turning
    // by it each frame until another call.
    UIVector = value * 0.1f;
}

void PlayerLook::on_frame() {
    const bool zoom = input && input->zoom_hold();
    if (zoom != zoomed_) {
        zoomed_ = zoom;
        working_sensitivity_ = zoom ? sensitivity_value * zoom_factor : sensitivity_value;
    }
    // A gun switched while zoomed zooms as the new gun does.
    apply_view(zoom);
    // Zoom works without a body; aiming and following do not.
    if (!body) return;
    // The body's facing is the truth: the level may place and turn the player at any time.
    eng::Object& b = body->object();
    const eng::Vec3 f = b.forward();
    // The bearing runs from +z toward +x: a body facing (1, 0, 0) gives 90 degrees.
    yaw_ = std::atan2(f.x, f.z) * eng::rad_to_deg;
    // A dead player, or one with canAim off, cannot turn, but the eye below still follows the
    // body.
    if (canAim && !body->dead()) {
        yaw_ += UIVector.x * working_sensitivity_;
        pitch_ = std::clamp(pitch_ - UIVector.y * working_sensitivity_, min_pitch, max_pitch);
        // The body takes only the yaw, so looking up or down does not tilt it.
        b.set_rotation(eng::Quat::angle_axis(yaw_, eng::Vec3::up()));
    }
    object().set_position(b.position() + eng::Vec3{0, eye_height, 0});
    object().set_rotation(eng::Quat::from_euler({pitch_, yaw_, 0}));
}

}  // namespace fps
