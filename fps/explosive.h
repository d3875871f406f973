#pragma once
// An explosive object (a barrel, a thrown grenade): detonates when its fuse runs out, when shot down or
// when told to. At once it alerts the game's characters within 50 units; after its damage delay, every
// unobstructed collider in its blast radius takes damage × clamp01(1 − distance / radius) (hits below
// 1.0 are dropped); then the explosive is removed.
#include <memory>

#include "fps/hits.h"
#include "platform/engine/audio.h"
#include "platform/engine/component_type.h"
#include "platform/engine/template.h"

namespace fps {

class Explosive : public ShotTarget {
public:
    float explosion_damage = 200;
    float blast_radius = 8;
    float damage_delay = 0.2f;  // game seconds from detonation to the blast's damage
    float fuse_time = 0;        // > 0: detonates this long after it comes to life (grenades)
    float hit_points = 1;       // shots take these before it detonates
    std::shared_ptr<const eng::AudioClip> explosion_sound;
    std::shared_ptr<const eng::Template> explosion_effect;

    bool detonated() const { return detonated_; }
    void detonate();

    void take_hit(const Hit& hit) override;
    void on_first_active() override;
    static void describe(eng::TypeBuilder<Explosive>& t);

private:
    eng::Routine fuse();
    eng::Routine blast();

    bool detonated_ = false;
    eng::Ref<eng::Object> attacker_;
};

}  // namespace fps
