/*
 * Carries damage and alarms from shots and blasts to the components that react to them. A blast
 * first gathers the colliders in its sphere, keeps those that reaches_directly finds unshielded,
 * and then passes each one to deliver_hit, which hands the hit to the components on that
 * collider's own object. Targets are held through weak references, since one reaction may destroy
 * the next.
 */
#include "fps/hits.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace fps {

bool deliver_hit(eng::Collider& collider, const Hit& hit) {
    eng::Object& target = collider.object();
    bool taken = false;
    // Receivers may destroy things; hold them weakly while the others run.
    std::vector<eng::Ref<ShotTarget>> own;
    for (auto* t : target.get_components<ShotTarget>()) own.emplace_back(t);
    for (auto& t : own)
        if (t && t->is_active_and_enabled()) {
            t->take_hit(hit);
            taken = true;
        }
    if (auto* player = target.get_component<PlayerDamage>()) {
        player->apply_damage(hit.damage, hit.attacker, hit.melee);
        taken = true;
    }
    // A HitReceiver on another layer is ignored, though ShotTargets and PlayerDamage above take
    // hits on any layer.
    if (target.layer() != hit_receiver_layer) return taken;
    if (auto* receiver = target.get_component<HitReceiver>()) {
        receiver->ApplyDamage(hit.damage, hit.direction);
        taken = true;
    }
    return taken;
}

int alert_receivers(eng::Engine& engine, eng::Vec3 center, float radius) {
    std::vector<eng::Ref<HitReceiver>> found;
    std::unordered_set<const HitReceiver*> seen;
    for (eng::Collider* c : eng::physics(engine).overlap_sphere(center, radius, eng::all_layers, eng::Triggers::Hit))
        for (auto* r : c->object().get_components<HitReceiver>())
            if (seen.insert(r).second) found.emplace_back(r);
    int alerted = 0;
    for (auto& r : found)
        if (r) {
            r->setAlerted();
            ++alerted;
        }
    return alerted;
}

eng::Vec3 collider_position(const eng::Collider& c) { return c.object().transform_point(c.center); }

bool reaches_directly(eng::Engine& engine, eng::Vec3 origin, const eng::Collider& target, const eng::Object* source) {
    const eng::Vec3 to = collider_position(target);
    const float length = eng::distance(origin, to);
    // Too short to give the ray a usable direction, so it counts as reached.
    if (length < 1e-4f) return true;
    const eng::Object& target_root = target.object().root();
    for (const eng::RayHit& h : eng::physics(engine).ray_cast_all(origin, to - origin, length)) {
        if (h.collider == &target) return true;
        const eng::Object& root = h.object->root();
        if (&root == &target_root) continue;  // the target's own body parts do not shield it
        if (source && (h.object == source || h.object->is_descendant_of(*source))) continue;
        return false;
    }
    return true;  // nothing in between (the ray may start inside the target)
}

void apply_blast(eng::Engine& engine, eng::Vec3 origin, float radius, eng::Object* source, float least_damage,
                 const std::function<float(float distance)>& damage_at) {
    // Decide everything before anything is hit: a receiver may destroy or move what comes after it.
    struct Blow {
        eng::Ref<eng::Collider> collider;
        Hit hit;
    };
    std::vector<Blow> blows;
    for (eng::Collider* c : eng::physics(engine).overlap_sphere(origin, radius)) {
        const eng::Object* o = &c->object();
        if (source && (o == source || o->is_descendant_of(*source))) continue;
        const eng::Vec3 at = collider_position(*c);
        // Measured to the collider's centre, while the overlap needs only its edge: with radius 8,
        // a large collider centred 9 away still gets damage_at(9), so damage_at must cope with
        // distances beyond the radius.
        const float damage = damage_at(eng::distance(origin, at));
        if (!std::isfinite(damage) || !(damage >= least_damage) || !reaches_directly(engine, origin, *c, source)) continue;
        // One blow per collider, so an object with several is hit several times.
        blows.push_back({c, Hit{damage, at - origin, at, source, false}});
    }
    for (auto& b : blows)
        if (b.collider) deliver_hit(*b.collider, b.hit);
}

}  // namespace fps
