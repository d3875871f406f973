/*
 * Turns a bullet's hit into what the player sees and hears. bullet_impact is the entry: it alerts
 * nearby characters, then, if the struck object still exists, hands the hit to the scene's
 * ImpactEffects. There show classifies the object once through is_flesh and uses that answer for
 * both the sound and the visual copy. The component keeps one running sound counter between
 * impacts.
 */
#include "fps/impact_effects.h"

#include "fps/hits.h"
#include "fps/stuck.h"

namespace fps {

void ImpactEffects::describe(eng::TypeBuilder<ImpactEffects>& t) {
    t.name("FpsImpactEffects");
    t.field("flesh_effect", &ImpactEffects::flesh_effect);
    t.field("surface_effect", &ImpactEffects::surface_effect);
    t.field("sand_effect", &ImpactEffects::sand_effect);
    t.field("metal_effect", &ImpactEffects::metal_effect);
    t.field("effect_life", &ImpactEffects::effect_life);
    t.field("flesh_sounds", &ImpactEffects::flesh_sounds);
    t.field("sand_sounds", &ImpactEffects::sand_sounds);
    t.field("metal_sounds", &ImpactEffects::metal_sounds);
    t.field("stone_sounds", &ImpactEffects::stone_sounds);
    t.field("sound_volume", &ImpactEffects::sound_volume);
    t.state("sounded", &ImpactEffects::sounded_);
}

bool is_flesh(const eng::Object& o) {
    // A negative index means the lookup found no such layer; the two tags then decide alone.
    const int npcs = eng::layer_from_name(npc_layer_name);
    return o.compare_tag("Head") || o.compare_tag("Body") || (npcs >= 0 && o.layer() == npcs);
}

bool ImpactEffects::show(const eng::RayHit& hit) {
    const bool flesh = is_flesh(*hit.object);
    // Sounded before a template is chosen, so an impact with no effect set is still heard.
    sound(hit, flesh);
    const auto& surface = hit.object->compare_tag("Terrain") && sand_effect ? sand_effect
                          : hit.object->compare_tag("Metal") && metal_effect ? metal_effect
                                                                             : surface_effect;
    const auto& effect = flesh ? flesh_effect : surface;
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

void ImpactEffects::sound(const eng::RayHit& hit, bool flesh) {
    const auto& sounds = flesh ? flesh_sounds
                         : hit.object->compare_tag("Terrain") ? sand_sounds
                         : hit.object->compare_tag("Metal")   ? metal_sounds
                                                              : stone_sounds;
    // Leaves before the remainder below would divide by zero; the counter does not move.
    if (sounds.empty()) return;
    // One counter serves the four lists: at 5, a list of three plays index 2, and the next hit on
    // a list of four plays 6 % 4 = 2. A null entry uses up its turn silently.
    const auto& clip = sounds[static_cast<std::size_t>(sounded_++) % sounds.size()];
    if (clip) eng::play_clip_at_point(engine(), clip, hit.point, sound_volume, 1, 1, 2, 120);
}

void bullet_impact(eng::Engine& engine, const eng::RayHit& hit, eng::Ref<ImpactEffects>* effects) {
    // Copy what the alert might invalidate: receivers may remove objects.
    const eng::RayHit at = hit;
    alert_receivers(engine, at.point, impact_alert_radius);
    eng::Ref<eng::Object> still(at.object);
    if (!still) return;
    eng::Ref<ImpactEffects> found;
    eng::Ref<ImpactEffects>& held = effects ? *effects : found;
    // A held reference that no longer resolves is looked up again; with effects null, found starts
    // empty and the scene is searched on each call.
    if (!held) held = engine.find_component<ImpactEffects>();
    if (ImpactEffects* shown = held.get()) shown->show(at);
}

}  // namespace fps
