/*
 * Goes from trigger to sound, effect, damage and removal within a single call, with no delay in
 * between.
 */
#include "fps/mine.h"

#include <algorithm>

#include "fps/hits.h"

namespace fps {

void Mine::describe(eng::TypeBuilder<Mine>& t) {
    t.name("FpsMine");
    t.field("radius", &Mine::radius);
    t.field("explosion_damage", &Mine::explosion_damage);
    t.field("explosion_sound", &Mine::explosion_sound);
    t.field("explosion_effect", &Mine::explosion_effect);
    t.state("detonated", &Mine::detonated_);
    t.op("detonate", &Mine::detonate);
}

void Mine::on_trigger_enter(eng::Collider& other) {
    const eng::Object& o = other.object();
    if (o.compare_tag("Player") || o.get_component<PlayerDamage>() || o.get_component<ShotTarget>() ||
        o.get_component<HitReceiver>())
        detonate();
}

void Mine::detonate() {
    if (detonated_) return;
    // Set before the blast, so a call coming back from something it hits returns at once.
    detonated_ = true;
    const eng::Vec3 at = object().position();
    if (explosion_sound) eng::play_clip_at_point(engine(), explosion_sound, at);
    if (explosion_effect) eng::instantiate(engine(), explosion_effect, at, eng::Quat::identity());
    const float full = std::max(explosion_damage, 0.0f);
    // With the defaults the reach is 1.5 × 2 = 3 units, and the damage is 150 at any distance
    // within it.
    apply_blast(engine(), at, 1.5f * std::max(radius, 0.0f), &object(), 0.0f, [full](float) { return full; });
    engine().destroy(&object());
}

}  // namespace fps
