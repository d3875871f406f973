#pragma once
// Impact effects of bullets: every impact first alerts the game's characters within hearing, then shows
// the flesh effect on colliders tagged "Head" or "Body" or on the layer "NPCs", the sand effect on
// colliders tagged "Terrain", the metal effect on those tagged "Metal" (each falling back to the surface
// effect when not set), the surface effect on anything else. The effects come from the one ImpactEffects component of the scene; without one the
// impact still alerts. Each impact also sounds one of the sounds of its surface, taken in turn: flesh,
// sand (colliders tagged "Terrain"), metal (tagged "Metal") or stone (anything else).
#include <memory>
#include <vector>

#include "platform/engine/audio.h"
#include "platform/engine/component_type.h"
#include "platform/engine/engine.h"
#include "platform/engine/physics.h"
#include "platform/engine/template.h"

namespace fps {

class ImpactEffects : public eng::Component {
public:
    std::shared_ptr<const eng::Template> flesh_effect;
    std::shared_ptr<const eng::Template> surface_effect;
    std::shared_ptr<const eng::Template> sand_effect;
    std::shared_ptr<const eng::Template> metal_effect;
    float effect_life = 2;  // game seconds before an effect copy is removed
    std::vector<std::shared_ptr<const eng::AudioClip>> flesh_sounds;
    std::vector<std::shared_ptr<const eng::AudioClip>> sand_sounds;
    std::vector<std::shared_ptr<const eng::AudioClip>> metal_sounds;
    std::vector<std::shared_ptr<const eng::AudioClip>> stone_sounds;
    float sound_volume = 0.7f;

    // Shows the effect for a hit; returns whether it was the flesh effect.
    bool show(const eng::RayHit& hit);

    static void describe(eng::TypeBuilder<ImpactEffects>& t);

private:
    void sound(const eng::RayHit& hit, bool flesh);
    int sounded_ = 0;
};

// Impacts whose collider is tagged so, or lies on the layer named npc_layer_name, are flesh.
bool is_flesh(const eng::Object& hit_object);

// One bullet impact: the alert, then the effect. A shooter passes effects to hold the scene's
// ImpactEffects between its shots instead of looking it up at each one.
void bullet_impact(eng::Engine& engine, const eng::RayHit& hit, eng::Ref<ImpactEffects>* effects = nullptr);

}  // namespace fps
