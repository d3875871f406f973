/*
 * Detaches stuck bullet holes and arrows from what they hit: holes go back to the pool switched
 * off, arrows become loose objects.
 */
#include "fps/stuck.h"

#include "platform/engine/physics_bodies.h"
#include "platform/engine/physics_colliders.h"

namespace fps {

void BulletHole::describe(eng::TypeBuilder<BulletHole>& t) {
    t.name("FpsBulletHole");
    t.field("pool", &BulletHole::pool);
}

void BulletHole::return_to_pool() {
    object().set_parent(pool.get());
    object().set_active(false);
}

void Arrow::describe(eng::TypeBuilder<Arrow>& t) {
    t.name("FpsArrow");
    t.field("falling", &Arrow::falling);
}

void Arrow::fall() {
    object().set_parent(nullptr);
    // No longer kinematic, the arrow is moved by physics, and its box, no longer a trigger, can
    // come to rest on things.
    if (auto* body = object().get_component<eng::RigidBody>()) body->is_kinematic = false;
    if (auto* box = object().get_component<eng::BoxCollider>()) box->is_trigger = false;
    object().set_tag("Usable");
    falling = true;
}

}  // namespace fps
