#pragma once
// Bodies: RigidBody makes the solid colliders of its object move as one body; CharacterBody is the
// upright capsule of a walking character that moves only when told to.
#include "platform/engine/physics_colliders.h"

namespace eng {

// Moves the solid colliders on its own object (triggers there follow the object). A dynamic body falls
// and is pushed; a kinematic one stays where its object is put and pushes dynamic bodies out of its way.
// Adding one to an object that already has colliders makes them move with it. Each step the body's
// pose and velocity are written back to its object and to `velocity`; moving the object meanwhile
// teleports the body, and setting `velocity` replaces the body's velocity.
class RigidBody : public Component {
public:
    float mass = 1;             // at least 0.0001 (smaller values are logged and raised)
    // Linear drag: each step the velocity is multiplied by max(0, 1 - drag × step), before gravity.
    float drag = 0;
    float angular_drag = 0.05f;
    bool use_gravity = true;
    bool is_kinematic = false;
    bool freeze_rotation = false;  // collisions do not turn the body
    Vec3 velocity;                 // units per second; a kinematic body's is left as set

    void on_enabled() override;
    void on_disabled() override;
    static void describe(TypeBuilder<RigidBody>& t);
};

// Which sides a CharacterBody's move touched something on.
struct MoveContacts {
    bool sides = false;
    bool above = false;
    bool below = false;
};

// A kinematic capsule, upright whatever its object's rotation, for the first-person player. move()
// slides it along walls, climbs steps up to step_offset and stands it on ground no steeper than
// slope_limit. Every solid collider of another object stops it, bodies included (it does not push them;
// dynamic bodies that run into it bounce off). Triggers notice it; ray casts hit it. It is always solid:
// is_trigger has no effect on it. Collision calls do not report what it walks into.
class CharacterBody : public Collider {
public:
    float radius = 0.5f;
    float height = 2;          // end to end, caps included
    float step_offset = 0.3f;  // highest ledge it walks up onto
    float slope_limit = 45;    // steepest ground it stands on, in degrees
    float skin_width = 0.02f;  // gap kept from what it touches

    // Moves by displacement (world units) as far as the world lets it. A body that is not in the world
    // (disabled, inactive) or a non-finite displacement is logged and does not move.
    MoveContacts move(Vec3 displacement);
    // The last move ended standing on walkable ground.
    bool is_grounded() const { return grounded_; }

    void on_disabled() override;
    static void describe(TypeBuilder<CharacterBody>& t);

private:
    bool grounded_ = false;
};

}  // namespace eng
