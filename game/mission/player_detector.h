#pragma once
// An enemy's detection zone: the player walking into it alerts the enemy it belongs to (the enemy
// behaviour on this object or one of its parents), once; an enemy already alerted is left alone.
#include "platform/engine/all.h"
#include "platform/engine/physics.h"

namespace game {

class PlayerDetector : public eng::Component {
public:
    void on_first_active() override;
    void on_trigger_enter(eng::Collider& other) override;
    static void describe(eng::TypeBuilder<PlayerDetector>& t);

private:
    // The enemy's TerroristAI, reached by its kind name (combat's types are not ours to name).
    eng::Ref<eng::Component> _parent;
    const eng::FieldInfo* alerted_ = nullptr;
};

}  // namespace game
