#pragma once
// The input component: turns the touch controls (on-screen buttons, the movement joystick) and held keys
// into the per-frame flags and movement that the package's other components read, and runs the
// slow-motion window of the last kill on the real-time clock.
#include <string>

#include "platform/engine/component_type.h"
#include "platform/engine/engine.h"
#include "platform/engine/ui.h"
#include "platform/player_package.h"
#include "platform/touch_input.h"

namespace fps {

class BulletTime;
class PlayerDamage;

class PlayerInput : public PlayerInputControls {
public:
    // Joystick deflections at or beyond this (up or down) sprint.
    static constexpr float sprint_deflection = 0.75f;

    eng::Ref<kits::Joystick> Joystick;
    eng::Ref<eng::Object> ItemPickUpObj;
    eng::Ref<eng::Text> ItemInfoTxt;
    float dead_zone = 0.25f;
    // Found in the scene when not set.
    eng::Ref<PlayerDamage> body;
    eng::Ref<BulletTime> bullet_time;

    // --- what the other components read, as of this frame
    eng::Vec2 move() const { return move_; }
    bool sprint_hold() const { return sprint_hold_; }
    bool fire_hold() const { return fire_hold_; }
    bool zoom_hold() const { return zoom_hold_; }
    bool jump_press() const { return jump_press_; }
    bool grenade_hold() const { return grenade_hold_; }
    bool next_weapon_press() const { return next_weapon_press_; }
    bool use_press() const { return use_press_; }
    bool reload_press() const { return reload_press_; }
    // A press is acted on once: the reader that acts on it clears it.
    void consume_use_press() { use_press_ = false; }
    void consume_next_weapon_press() { next_weapon_press_ = false; }
    void consume_reload_press() { reload_press_ = false; }
    bool slow_motion_running() const { return canSlowMotion; }

    // --- PlayerInputControls
    void enableJoystick(bool enable) override;
    void allowSlomoEffetct(bool allow, float forTime) override;
    void Fire_UI(bool value) override { canFire = value; }
    void Zoom_UI(bool value) override;
    void jump_UI(bool value) override { canjump = value; }
    void ThrowGrenades(bool value) override { grenade_hold_ = value; }
    void SwitchWeapon(bool value) override { next_weapon_press_ = value; }
    void PickWeapon(bool value) override { use_press_ = use_hold_ = value; }
    void ShowPickUpControls(bool canShow, std::string itemInfo) override;
    // The reload button.
    void press_reload(bool value) { reload_press_ = value; }

    void on_created() override;
    void on_frame() override;
    static void describe(eng::TypeBuilder<PlayerInput>& t);

private:
    eng::Vec2 joystick_vector() const;

    bool canSlowMotion = false;
    double slowMotionTime = 0;
    bool canFire = false;
    bool canZoom = false;
    bool canjump = false;

    eng::Vec2 move_;
    bool sprint_hold_ = false;
    bool fire_hold_ = false;
    bool zoom_hold_ = false;
    bool jump_press_ = false;
    bool grenade_hold_ = false;
    bool next_weapon_press_ = false;
    bool use_press_ = false;
    bool use_hold_ = false;
    bool reload_press_ = false;
};

}  // namespace fps
