#pragma once
// An enemy's detection zone: the player walking into it alerts the enemy it belongs to (the enemy
// behaviour on this object or one of its parents), once; an enemy already alerted is left alone.
#include "game/shared/enemy_alert.h"
#include "game/shared/link.h"
#include "platform/engine/all.h"
#include "platform/engine/physics.h"

namespace game {

class PlayerDetector : public eng::Component {
public:
    void on_first_active() override;
    void on_trigger_enter(eng::Collider& other) override;
    static void describe(eng::TypeBuilder<PlayerDetector>& t);

private:
    // The enemy this zone belongs to.
    Link<EnemyAlert> _parent;
};

}  // namespace game
