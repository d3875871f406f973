#pragma once
// A proximity mine: the player, or anything that takes hits, entering its trigger sets it off. Every
// collider within 1.5 × its radius that the line from the mine reaches directly takes its full damage;
// a mine alerts nobody. Then it is removed.
#include <memory>

#include "platform/engine/audio.h"
#include "platform/engine/component_type.h"
#include "platform/engine/engine.h"
#include "platform/engine/physics.h"
#include "platform/engine/template.h"

namespace fps {

class Mine : public eng::Component {
public:
    float radius = 2;
    float explosion_damage = 150;
    std::shared_ptr<const eng::AudioClip> explosion_sound;
    std::shared_ptr<const eng::Template> explosion_effect;

    bool detonated() const { return detonated_; }
    void detonate();

    void on_trigger_enter(eng::Collider& other) override;
    static void describe(eng::TypeBuilder<Mine>& t);

private:
    bool detonated_ = false;
};

}  // namespace fps
