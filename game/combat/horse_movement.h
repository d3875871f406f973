#pragma once
// The horse under its touch controls: while the player rides, the horse joystick's forward and back
// deflection walks the horse's character body forwards or backwards and the sideways deflection turns
// it; the animator's bools "Run", "Back", "TurnRight" and "TurnLeft" follow the stick. The jump button
// makes it leap from the ground.
#include "platform/engine/all.h"
#include "platform/engine/animation.h"
#include "platform/engine/physics.h"
#include "platform/touch_input.h"

namespace game {

class HorseMovement : public eng::Component {
public:
    // Stick deflection below which an axis counts as centred.
    static constexpr float dead_zone = 0.2f;

    eng::Ref<kits::Joystick> joystick;
    eng::Ref<eng::Animator> animator;
    float runSpeed = 8;    // units per second at full forward deflection
    float backSpeed = 2;   // units per second at full back deflection
    float turnSpeed = 90;  // degrees per second at full sideways deflection
    float jumpSpeed = 5;   // units per second upwards at the leap

    // The horse's jump button: a leap while the player rides and the horse stands on the ground;
    // otherwise nothing.
    void Jump();

    void on_first_active() override;
    void on_frame() override;
    static void describe(eng::TypeBuilder<HorseMovement>& t);

private:
    void set_gait(bool run, bool back, bool right, bool left);

    eng::Ref<eng::CharacterBody> body_;
    float fall_speed_ = 0;  // downwards; negative while rising from a leap
};

}  // namespace game
