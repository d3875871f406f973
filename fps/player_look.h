#pragma once
// The look component, on the player's camera: follows the player's body at eye height and, while touch
// aiming is allowed, turns the body (yaw) and the camera (pitch) by the aiming input × sensitivity.
#include "platform/engine/component_type.h"
#include "platform/engine/engine.h"
#include "platform/player_package.h"

namespace fps {

class PlayerInput;

class PlayerLook : public LookControls {
public:
    eng::Vec2 UIVector;   // touch aiming input, degrees per unit of sensitivity this frame
    bool canAim = false;
    float sensitivity_value = 3.0f;
    float zoom_factor = 0.5f;  // the working sensitivity while zoomed, as a share of the sensitivity
    float eye_height = 1.6f;
    float min_pitch = -80;     // looking up
    float max_pitch = 80;      // looking down
    // The object that carries the weapon inventory (how the level's pickups reach the player's weapons).
    eng::Ref<eng::Object> weapons;
    // Found in the scene when not set.
    eng::Ref<PlayerDamage> body;
    eng::Ref<PlayerInput> input;

    float working_sensitivity() const { return working_sensitivity_; }
    // The camera's turn: pitch (positive looks down) and yaw, in degrees.
    float pitch() const { return pitch_; }
    float yaw() const { return yaw_; }

    // --- LookControls
    void setSens(float value) override;
    void allowAiming(bool value) override { canAim = value; }
    void setPointer(eng::Vec2 value) override;
    float sensitivity() const override { return sensitivity_value; }

    void on_created() override;
    void on_frame() override;
    static void describe(eng::TypeBuilder<PlayerLook>& t);

private:
    float working_sensitivity_ = 3.0f;
    float pitch_ = 0;
    float yaw_ = 0;
    bool zoomed_ = false;
};

}  // namespace fps
