/*
 * Turns the frame's input into one move of the character body and times footsteps by the ground
 * actually covered. Each frame builds a horizontal walk velocity, changes the vertical speed by
 * jump and gravity, moves the body once with both, then reads the contacts of that move to count
 * steps and to end the vertical motion. The vertical speed, the distance since the last step and
 * the step counter carry over from frame to frame.
 */
#include "fps/player_movement.h"

#include "fps/player_body.h"
#include "fps/player_input.h"

namespace fps {

void PlayerMovement::describe(eng::TypeBuilder<PlayerMovement>& t) {
    t.name("FpsMovement");
    t.field("walk_speed", &PlayerMovement::walk_speed);
    t.field("sprint_speed", &PlayerMovement::sprint_speed);
    t.field("jump_speed", &PlayerMovement::jump_speed);
    t.field("gravity", &PlayerMovement::gravity);
    t.field("sand_steps", &PlayerMovement::sand_steps);
    t.field("stone_steps", &PlayerMovement::stone_steps);
    t.field("step_length", &PlayerMovement::step_length);
    t.field("step_volume", &PlayerMovement::step_volume);
    t.field("character", &PlayerMovement::character);
    t.field("input", &PlayerMovement::input);
    t.field("body", &PlayerMovement::body);
    t.state("vertical_speed", &PlayerMovement::vertical_speed_);
    t.state("walked", &PlayerMovement::walked_);
    t.state("steps", &PlayerMovement::steps_);
}

void PlayerMovement::on_created() {
    if (!character) character = object().get_component<eng::CharacterBody>();
    if (!input) input = engine().find_component<PlayerInput>();
    if (!body) body = engine().find_component<PlayerBody>();
}

void PlayerMovement::on_frame() {
    if (!character || !character->is_active_and_enabled()) return;
    const float dt = engine().delta_time();
    if (dt <= 0) return;
    eng::Vec3 walk;
    // With no body component found this is false too: the character then falls but does not walk
    // or jump.
    const bool alive = body && !body->dead();
    if (alive && input) {
        eng::Vec2 m = input->move();
        // Buttons and the joystick add up; together they are no faster than either alone.
        if (m.length() > 1) m = m * (1 / m.length());
        const eng::Object& o = object();
        eng::Vec3 forward = o.forward();
        // Flattened and brought back to length 1, so a tilted body walks level and at full speed.
        forward.y = 0;
        forward = forward.normalized();
        const eng::Vec3 right = eng::cross(eng::Vec3::up(), forward);
        const float speed = input->sprint_hold() ? sprint_speed : walk_speed;
        walk = (right * m.x + forward * m.y) * speed;
        if (character->is_grounded() && input->jump_press()) vertical_speed_ = jump_speed;
    }
    vertical_speed_ -= gravity * dt;
    // Distance comes from positions before and after the move, so pushing against a wall sounds no
    // steps.
    const eng::Vec3 before = object().position();
    const eng::MoveContacts contacts = character->move((walk + eng::Vec3{0, vertical_speed_, 0}) * dt);
    if (contacts.below) {
        eng::Vec3 moved = object().position() - before;
        moved.y = 0;
        walked_ += moved.length();
        if (walked_ >= step_length && step_length > 0) {
            // The overshoot is dropped: with step_length 1.8, a walked distance of 1.85 starts
            // again from 0, not 0.05.
            walked_ = 0;
            footstep();
        }
    }
    // Standing (or bumping the head) ends the vertical motion.
    if ((contacts.below && vertical_speed_ < 0) || (contacts.above && vertical_speed_ > 0)) vertical_speed_ = 0;
}

void PlayerMovement::footstep() {
    const eng::Vec3 feet = object().position();
    const auto ground = eng::physics(engine()).ray_cast(feet + eng::Vec3{0, 0.5f, 0}, {0, -1, 0}, 3.0f);
    const auto& steps = ground && ground->object->compare_tag("Terrain") ? sand_steps : stone_steps;
    if (steps.empty()) return;
    // One counter serves both lists; with three clips, counts 0, 1, 2, 3 pick 0, 1, 2, 0.
    const auto& clip = steps[static_cast<std::size_t>(steps_++) % steps.size()];
    if (clip) eng::play_clip_at_point(engine(), clip, feet, step_volume, 0.5f);
}

}  // namespace fps
