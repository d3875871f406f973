/*
 * Collects what the touch buttons, joystick and keys report and offers it to other components as
 * flags and a movement vector. Fire, jump, sprint and movement are refreshed in on_frame; zoom,
 * grenade, use, weapon-switch and reload flags change as the button calls arrive, and a reader can
 * clear the last three through the consume methods. allowSlomoEffetct opens a slow-motion window,
 * and on_frame closes it by real time.
 */
#include "fps/player_input.h"

#include <algorithm>
#include <cmath>

#include "fps/bullet_time.h"

namespace fps {

void PlayerInput::describe(eng::TypeBuilder<PlayerInput>& t) {
    t.name("FpsInput");
    t.field("Joystick", &PlayerInput::Joystick);
    t.field("ItemPickUpObj", &PlayerInput::ItemPickUpObj);
    t.field("ItemInfoTxt", &PlayerInput::ItemInfoTxt);
    t.field("dead_zone", &PlayerInput::dead_zone);
    t.field("body", &PlayerInput::body);
    t.field("bullet_time", &PlayerInput::bullet_time);
    t.runtime("canSlowMotion", &PlayerInput::canSlowMotion);
    t.runtime("slowMotionTime", &PlayerInput::slowMotionTime);
    t.runtime("canFire", &PlayerInput::canFire);
    t.runtime("canZoom", &PlayerInput::canZoom);
    t.runtime("canjump", &PlayerInput::canjump);
    t.state("move", &PlayerInput::move_);
    t.state("sprint_hold", &PlayerInput::sprint_hold_);
    t.state("fire_hold", &PlayerInput::fire_hold_);
    t.state("zoom_hold", &PlayerInput::zoom_hold_);
    t.state("jump_press", &PlayerInput::jump_press_);
    t.state("grenade_hold", &PlayerInput::grenade_hold_);
    t.state("next_weapon_press", &PlayerInput::next_weapon_press_);
    t.state("use_press", &PlayerInput::use_press_);
    t.state("use_hold", &PlayerInput::use_hold_);
    t.state("reload_press", &PlayerInput::reload_press_);
    t.op("enableJoystick", &PlayerInput::enableJoystick);
    t.op("Fire_UI", &PlayerInput::Fire_UI);
    t.op("Zoom_UI", &PlayerInput::Zoom_UI);
    t.op("jump_UI", &PlayerInput::jump_UI);
    t.op("ThrowGrenades", &PlayerInput::ThrowGrenades);
    t.op("SwitchWeapon", &PlayerInput::SwitchWeapon);
    t.op("PickWeapon", &PlayerInput::PickWeapon);
    t.op("press_reload", &PlayerInput::press_reload);
}

void PlayerInput::on_created() {
    if (!body) body = engine().find_component<PlayerDamage>();
    if (!bullet_time) bullet_time = engine().find_component<BulletTime>();
}

void PlayerInput::enableJoystick(bool enable) {
    if (!Joystick) {
        engine().log().warn("FpsInput", object().path(), "enableJoystick without a joystick");
        return;
    }
    Joystick->activated = enable;
    Joystick->set_enabled(enable);
}

void PlayerInput::allowSlomoEffetct(bool allow, float forTime) {
    // on_frame's later-than test could never be true for an end time of NaN or positive infinity,
    // so such a window would not close by itself.
    if (!std::isfinite(forTime)) {
        engine().log().warn("FpsInput", "", "allowSlomoEffetct with a time that is not finite ignored");
        return;
    }
    if (forTime < 0) {
        engine().log().warn("FpsInput", "", "allowSlomoEffetct with a negative time; the window ends at once");
        forTime = 0;
    }
    canSlowMotion = allow;
    // Opened at real time 40 for 3 seconds, the window ends on the first frame after 43. With
    // allow false, on_frame's closing branch does not run, so CheckGameStatus is not called from
    // there.
    slowMotionTime = engine().real_time() + forTime;
    if (bullet_time) bullet_time->set_requested(allow);
}

void PlayerInput::Zoom_UI(bool value) {
    canZoom = value;
    // Flips on each call whatever value says, so two calls cancel out.
    zoom_hold_ = !zoom_hold_;
}

void PlayerInput::ShowPickUpControls(bool canShow, std::string itemInfo) {
    if (ItemInfoTxt) ItemInfoTxt->text = std::move(itemInfo);
    if (ItemPickUpObj) ItemPickUpObj->set_active(canShow);
}

// Rescales the stick so movement starts from zero at the dead zone's edge: with a zone of 0.25, a
// length of 0.625 gives (0.625 - 0.25) / 0.75 = 0.5 and a length of 1 gives 1, direction kept.
eng::Vec2 PlayerInput::joystick_vector() const {
    if (!Joystick) return {};
    eng::Vec2 v = Joystick->axes();
    const float length = v.length();
    // A dead zone of 0 (or one that is not a number) must still leave a centred stick at rest rather
    // than divide by its zero length.
    const float zone = std::isfinite(dead_zone) ? std::clamp(dead_zone, 0.0f, 0.99f) : 0.0f;
    // The negated comparison also sends a NaN length to rest.
    if (!(length > zone) || !std::isfinite(length)) return {};
    return v * (1.0f / length) * ((length - zone) / (1 - zone));
}

void PlayerInput::on_frame() {
    if (!body) {
        fire_hold_ = false;
        return;
    }
    eng::Engine& e = engine();
    if (canSlowMotion && e.real_time() > slowMotionTime) {
        // Cleared before the listener is called, so a new window opened from within
        // CheckGameStatus is kept.
        canSlowMotion = false;
        if (bullet_time) bullet_time->set_requested(false);
        if (auto* listener = e.find_component<PlayerStatusListener>()) listener->CheckGameStatus();
    }
    const eng::Input& keys = e.input();
    const bool left = keys.key_held("a") || keys.key_held("left");
    const bool right = keys.key_held("d") || keys.key_held("right");
    const bool forward = keys.key_held("w") || keys.key_held("up");
    const bool back = keys.key_held("s") || keys.key_held("down");
    // Left wins over right, and forward over back, when both are held.
    const float horizontal = left ? -1.0f : (right ? 1.0f : 0.0f);
    const float vertical = forward ? 1.0f : (back ? -1.0f : 0.0f);

    const eng::Vec2 stick = joystick_vector();
    // Sprint reads the stick before the dead zone is applied; keys take no part in it.
    const float raw_vertical = Joystick ? Joystick->vertical() : 0.0f;
    sprint_hold_ = raw_vertical >= sprint_deflection || raw_vertical <= -sprint_deflection;

    fire_hold_ = canFire;
    jump_press_ = canjump;
    // Keys and stick add up without a clamp: the forward key and a stick at 1 give y = 2.
    move_ = {horizontal + stick.x, vertical + stick.y};
}

}  // namespace fps
