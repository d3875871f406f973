/*
 * Turns the joystick's deflection into gait flags, a turn and one combined body move per frame,
 * with gravity summed by hand in fall_speed_. Jump moves nothing itself: it makes fall_speed_
 * negative, and on_frame carries the leap out over the following frames. While horseSelect is
 * false, or the stick or body is missing, on_frame returns before any of this, so the gait flags
 * and fall_speed_ keep their last values.
 */
#include "game/combat/horse_movement.h"

#include <cmath>

#include "game/combat/horse_controller.h"

namespace game {

void HorseMovement::describe(eng::TypeBuilder<HorseMovement>& t) {
    t.name("HorseMovement");
    t.field("joystick", &HorseMovement::joystick);
    t.field("animator", &HorseMovement::animator);
    t.field("runSpeed", &HorseMovement::runSpeed);
    t.field("backSpeed", &HorseMovement::backSpeed);
    t.field("turnSpeed", &HorseMovement::turnSpeed);
    t.field("jumpSpeed", &HorseMovement::jumpSpeed);
    t.state("body", &HorseMovement::body_);
    t.state("fall_speed", &HorseMovement::fall_speed_);
    t.op("Jump", &HorseMovement::Jump);
}

void HorseMovement::on_first_active() {
    body_ = object().get_component<eng::CharacterBody>();
    if (!body_) warn("no CharacterBody; the horse cannot move");
    if (!joystick) warn("joystick is not set; the horse cannot be steered");
}

void HorseMovement::set_gait(bool run, bool back, bool right, bool left) {
    eng::Animator* a = animator.get();
    if (!a) return;
    // Only changes are written, so the dismount's reset is not undone by a centred stick.
    if (a->get_bool("Run") != run) a->set_bool("Run", run);
    if (a->get_bool("Back") != back) a->set_bool("Back", back);
    if (a->get_bool("TurnRight") != right) a->set_bool("TurnRight", right);
    if (a->get_bool("TurnLeft") != left) a->set_bool("TurnLeft", left);
}

void HorseMovement::on_frame() {
    kits::Joystick* stick = joystick.get();
    eng::CharacterBody* body = body_.get();
    if (!HorseController::horseSelect || !stick || !body) return;
    const float dt = engine().delta_time();
    const float v = stick->vertical();
    const float h = stick->horizontal();
    const bool run = v > dead_zone, back = v < -dead_zone, right = h > dead_zone, left = h < -dead_zone;
    set_gait(run, back, right, left);
    // Turning comes before the move is built, so this frame's step already follows the new
    // heading.
    if (right || left) object().rotate(eng::Vec3::up(), h * turnSpeed * dt);
    // Speed scales with the whole deflection, not from the edge of the dead zone: by default 0.5
    // gives 4 units per second, -0.5 gives -1, and just past 0.2 it starts at about 1.6.
    const float along = run ? v * runSpeed : back ? v * backSpeed : 0;
    // On the ground it stays there, unless a leap has just begun.
    const bool resting = body->is_grounded() && fall_speed_ >= 0;
    fall_speed_ = resting ? 0 : fall_speed_ + 9.81f * dt;
    eng::Vec3 move = object().forward() * (along * dt);
    // Height comes from fall_speed_ alone; a tilted forward vector must not lift or sink the
    // horse.
    move.y = 0;
    move.y -= fall_speed_ * dt + (resting ? 0.05f : 0);  // keeps it on the ground
    // The 0.05 press is not scaled by dt, so without this test a frame of zero length would still
    // push the body down.
    if (dt > 0) body->move(move);
}

void HorseMovement::Jump() {
    eng::CharacterBody* body = body_.get();
    // A negative fall_speed_ means a leap is still rising, so a second press cannot restart it
    // while the body still reads as grounded.
    if (!HorseController::horseSelect || !body || !body->is_grounded() || fall_speed_ < 0) return;
    fall_speed_ = -jumpSpeed;
}

}  // namespace game
