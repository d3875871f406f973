#pragma once
// The look component, on the player's camera: follows the player's body at eye height and, while touch
// aiming is allowed, turns the body (yaw) and the camera (pitch) by the aiming input × sensitivity.
// While the zoom is held the cameras on its object narrow to the current weapon's zoom (its own field
// of view, or zoom_field_of_view); a weapon with a scope shows the scope overlay instead of the gun in
// view.
#include "platform/engine/component_type.h"
#include "platform/engine/engine.h"
#include "platform/player_package.h"

namespace fps {

class PlayerInput;
class Weapon;

class PlayerLook : public LookControls {
public:
    eng::Vec2 UIVector;   // touch aiming input, degrees per unit of sensitivity this frame
    bool canAim = false;
    float sensitivity_value = 3.0f;
    float zoom_factor = 0.5f;  // the working sensitivity while zoomed, as a share of the sensitivity
    float eye_height = 1.6f;
    float min_pitch = -80;     // looking up
    float max_pitch = 80;      // looking down
    float zoom_field_of_view = 35;  // degrees, vertical, for weapons without their own
    // Shown while zoomed through a scope; the gun in view is hidden meanwhile.
    eng::Ref<eng::Object> scope_overlay;
    eng::Ref<eng::Object> weapon_view;
    // The object that carries the weapon inventory (how the level's pickups reach the player's weapons).
    eng::Ref<eng::Object> weapons;
    // Found in the scene when not set.
    eng::Ref<PlayerDamage> body;
    eng::Ref<PlayerInput> input;

    float working_sensitivity() const { return working_sensitivity_; }
    // The camera's turn: pitch (positive looks down) and yaw, in degrees.
    float pitch() const { return pitch_; }
    float yaw() const { return yaw_; }
    // The zoom is held; the view is through a scope.
    bool zoomed() const { return zoomed_; }
    bool scoped() const { return scoped_; }

    // --- LookControls
    void setSens(float value) override;
    void allowAiming(bool value) override { canAim = value; }
    void setPointer(eng::Vec2 value) override;
    float sensitivity() const override { return sensitivity_value; }

    void on_created() override;
    void on_frame() override;
    static void describe(eng::TypeBuilder<PlayerLook>& t);

private:
    void apply_view(bool zoom);

    float working_sensitivity_ = 3.0f;
    float field_of_view_ = 60;  // the cameras' own, unzoomed
    bool scoped_ = false;
    bool view_zoomed_ = false;       // what the cameras were last set for
    eng::Ref<Weapon> view_weapon_;
    float pitch_ = 0;
    float yaw_ = 0;
    bool zoomed_ = false;
};

}  // namespace fps
