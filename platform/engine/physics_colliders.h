#pragma once
// Collider components: the shapes that physics queries hit and that touch each other. A collider takes
// part while it is enabled and its object is active; its tag and layer are its object's.
//
// A collider is static unless its own object carries an enabled RigidBody, which then moves it (colliders
// on child objects are not part of a parent's body: they follow their own object as static colliders).
// Sizes are in the object's local units and scale with its lossy scale; spheres and capsule radii take
// the largest scale across them. Fields can be changed at any time: the world picks changes up before
// the next physics step and before the first query of each frame and step.
//
// Contacts are reported after each physics step to the components of the collider's own object that
// override the hooks (enabled components of active objects only), each given the other collider:
//   on_trigger_enter / on_trigger_exit  when two colliders start or stop overlapping, one of them a
//                                       trigger and at least one of them on a RigidBody or a CharacterBody
//   on_collision_enter                  when two solid colliders start touching, one of them on a
//                                       dynamic (not kinematic) RigidBody
// Both sides hear of it. A collider that leaves the world (disabled, deactivated, destroyed) ends its
// contacts without exit calls; when it comes back, overlaps are entered again.
#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/math.h"

namespace eng {

class RigidBody;

// The base of the collider components; not a component of its own.
class Collider : public Component {
public:
    // A trigger reports overlaps and stops nothing; ray casts and overlap queries skip it unless asked.
    bool is_trigger = false;
    Vec3 center;  // offset of the shape from the object's origin, in local units

    // The enabled RigidBody on this collider's object that moves it, or nullptr for a static collider.
    RigidBody* attached_body() const;

    void on_enabled() override;
    void on_disabled() override;

protected:
    Collider() = default;
    template <class T>
    static void describe_collider(TypeBuilder<T>& t) {
        t.template field<bool>("is_trigger", &Collider::is_trigger);
        t.template field<Vec3>("center", &Collider::center);
    }
};

class BoxCollider : public Collider {
public:
    Vec3 size = Vec3::one();  // full edge lengths; negative ones count as 0 (logged)
    static void describe(TypeBuilder<BoxCollider>& t);
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // negative counts as 0 (logged)
    static void describe(TypeBuilder<SphereCollider>& t);
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;    // end to end, caps included; never less than twice the radius
    int direction = 1;   // the long axis: 0 x, 1 y, 2 z (others are logged and count as y)
    static void describe(TypeBuilder<CapsuleCollider>& t);
};

// Makes the Terrain on its own object solid: the height field is the ground that character bodies stand
// on, bodies roll over and rays hit from above (from below they pass, as out of any shape they start in).
// It is never a trigger (is_trigger is not used) and never part of a RigidBody's shape; center moves it.
// Without an enabled Terrain on its object it stops nothing (said once).
//   {"type": "TerrainCollider"}
class TerrainCollider : public Collider {
public:
    static void describe(TypeBuilder<TerrainCollider>& t);
};

// What on_collision_enter is told, seen from the component's own collider.
struct Collision {
    Collider* collider = nullptr;  // the other collider
    Object* object = nullptr;      // the other collider's object
    Vec3 point;                    // where they touch, in world space
    Vec3 normal;                   // unit vector pointing from the other collider towards this one
    Vec3 relative_velocity;        // the other's velocity minus this one's, both as they were before the step
};

}  // namespace eng
