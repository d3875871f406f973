#pragma once
// The hit router on a character's body-part collider, as the player package finds it: passes hits on
// to the enemy the part belongs to (a head shot as fixed damage with its sound) and alerts it on
// nearby noise; on a civilian's part (tagged "civilian") any hit fails the level instead.
#include "game/combat/terrorist_ai.h"
#include "game/shared/level_events.h"
#include "game/shared/link.h"
#include "platform/engine/all.h"
#include "platform/engine/audio.h"
#include "platform/player_package.h"

namespace game {

class Damage : public fps::HitReceiver {
public:
    eng::Ref<TerroristAI> _parent;
    eng::Ref<eng::AudioSource> HeadShot;
    // The level's GameplayController; set on civilian parts.
    Link<LevelEvents> m_GameplayController;

    void ApplyDamage(float dmg, eng::Vec3 dir) override;
    void setAlerted() override;

    void on_first_active() override;
    static void describe(eng::TypeBuilder<Damage>& t);
};

}  // namespace game
