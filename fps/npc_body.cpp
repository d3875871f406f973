/*
 * Hits wear down the hit points until die runs, once, which hands the body and the gun over to the
 * physics.
 */
#include "fps/npc_body.h"

#include <cmath>

#include "platform/engine/physics.h"

namespace fps {

void NpcBody::describe(eng::TypeBuilder<NpcBody>& t) {
    t.name("FpsNpcBody");
    t.field("hit_points", &NpcBody::hit_points);
    t.field("gun", &NpcBody::gun);
    t.field("gun_stay_time", &NpcBody::gun_stay_time);
    t.field("death_sound", &NpcBody::death_sound);
    t.state("dead", &NpcBody::dead_);
}

void NpcBody::take_hit(const Hit& hit) {
    if (dead_) return;
    // A negative damage would heal, and a NaN would stick in the hit points and make every later
    // comparison with zero false.
    if (!std::isfinite(hit.damage) || hit.damage < 0) {
        engine().log().warn("FpsNpcBody", "", "damage that is negative or not finite ignored");
        return;
    }
    hit_points -= hit.damage;
    if (hit_points <= 0) die();
}

void NpcBody::die() {
    dead_ = true;
    if (death_sound) eng::play_clip_at_point(engine(), death_sound, object().position());
    for (auto* rb : object().get_components_in_children<eng::RigidBody>()) rb->is_kinematic = false;
    drop_gun();
}

void NpcBody::drop_gun() {
    eng::Object* g = gun.get();
    if (!g) return;
    // The reference is cleared and the gun detached, so it no longer belongs to the character.
    gun.reset();
    g->set_parent(nullptr, true);
    g->set_active(true);
    if (auto* rb = g->get_component<eng::RigidBody>()) rb->is_kinematic = false;
    auto* pickup = g->get_component<DroppedWeapon>();
    // Started on the gun's own component, so the countdown does not depend on this body.
    if (pickup && gun_stay_time > 0) pickup->start_routine(pickup->DestroyWeapon(gun_stay_time));
}

}  // namespace fps
