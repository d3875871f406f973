#pragma once
// A second body-part router with Damage's enemy routing but no civilian test. The player package
// addresses Damage only, so nothing sends it hits but scene wiring.
#include "game/combat/terrorist_ai.h"
#include "platform/engine/all.h"
#include "platform/engine/audio.h"

namespace game {

class civilianDemage : public eng::Component {
public:
    eng::Ref<TerroristAI> _parent;
    eng::Ref<eng::AudioSource> HeadShot;

    void ApplyDamage(float dmg, eng::Vec3 dir);
    void setAlerted();

    void on_first_active() override;
    static void describe(eng::TypeBuilder<civilianDemage>& t);
};

}  // namespace game
