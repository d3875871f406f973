/*
 * The fuse, a hit that uses up the hit points and a direct call all lead to detonate, which runs
 * once. It raises the alert, sound and effect at once, then leaves the damage and the removal of
 * the object to the blast routine.
 */
#include "fps/explosive.h"

#include <algorithm>
#include <cmath>

namespace fps {

void Explosive::describe(eng::TypeBuilder<Explosive>& t) {
    t.name("FpsExplosive");
    t.field("explosion_damage", &Explosive::explosion_damage);
    t.field("blast_radius", &Explosive::blast_radius);
    t.field("damage_delay", &Explosive::damage_delay);
    t.field("fuse_time", &Explosive::fuse_time);
    t.field("hit_points", &Explosive::hit_points);
    t.field("explosion_sound", &Explosive::explosion_sound);
    t.field("explosion_effect", &Explosive::explosion_effect);
    t.state("detonated", &Explosive::detonated_);
    t.state("attacker", &Explosive::attacker_);
    t.op("detonate", &Explosive::detonate);
}

void Explosive::on_first_active() {
    if (fuse_time > 0) start_routine(fuse());
}

eng::Routine Explosive::fuse() {
    co_await eng::wait_seconds(fuse_time);
    detonate();
}

void Explosive::take_hit(const Hit& hit) {
    if (detonated_) return;
    hit_points -= hit.damage;
    if (hit_points > 0) return;
    attacker_ = hit.attacker;
    detonate();
}

void Explosive::detonate() {
    if (detonated_) return;
    // Set before anything else runs, so hits arriving during the damage delay change nothing.
    detonated_ = true;
    const eng::Vec3 at = object().position();
    alert_receivers(engine(), at, explosion_alert_radius);
    if (explosion_sound) eng::play_clip_at_point(engine(), explosion_sound, at);
    if (explosion_effect) eng::instantiate(engine(), explosion_effect, at, eng::Quat::identity());
    start_routine(blast());
}

// The position is read after the wait: an explosive still moving does its damage from where it is
// then.
eng::Routine Explosive::blast() {
    co_await eng::wait_seconds(damage_delay);
    const float radius = std::max(blast_radius, 0.0f);
    const float full = std::max(explosion_damage, 0.0f);
    // With the defaults a collider 6 units away takes 200 × (1 − 6 / 8) = 50. The radius test
    // avoids dividing by zero.
    apply_blast(engine(), object().position(), radius, &object(), explosive_least_damage,
                [&](float d) { return radius > 0 ? full * eng::clamp01(1 - d / radius) : 0.0f; });
    engine().destroy(&object());
}

}  // namespace fps
