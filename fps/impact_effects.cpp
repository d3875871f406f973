#include "fps/impact_effects.h"

#include "fps/hits.h"
#include "fps/stuck.h"

namespace fps {

void ImpactEffects::describe(eng::TypeBuilder<ImpactEffects>& t) {
    t.name("FpsImpactEffects");
    t.field("flesh_effect", &ImpactEffects::flesh_effect);
    t.field("surface_effect", &ImpactEffects::surface_effect);
    t.field("effect_life", &ImpactEffects::effect_life);
}

bool is_flesh(const eng::Object& o) {
    const int npcs = eng::layer_from_name(npc_layer_name);
    return o.compare_tag("Head") || o.compare_tag("Body") || (npcs >= 0 && o.layer() == npcs);
}

bool ImpactEffects::show(const eng::RayHit& hit) {
    const bool flesh = is_flesh(*hit.object);
    const auto& effect = flesh ? flesh_effect : surface_effect;
    if (effect) {
        eng::Object* copy = eng::instantiate(engine(), effect, hit.point, eng::Quat::look_rotation(hit.normal));
        if (copy) {
            // A surface effect is a bullet hole stuck to what was hit: it moves with it, and goes back to
            // this pool when that thing is taken away.
            if (!flesh) {
                copy->set_parent(hit.object);
                copy->add_component<BulletHole>()->pool = &object();
            }
            engine().destroy(copy, effect_life);
        }
    }
    return flesh;
}

void bullet_impact(eng::Engine& engine, const eng::RayHit& hit) {
    // Copy what the alert might invalidate: receivers may remove objects.
    const eng::RayHit at = hit;
    alert_receivers(engine, at.point, impact_alert_radius);
    eng::Ref<eng::Object> still(at.object);
    if (!still) return;
    if (auto* effects = engine.find_component<ImpactEffects>()) effects->show(at);
}

}  // namespace fps
