#pragma once
// A trigger that arms another: anything entering it enables the box collider triggerToActivate, for good.
#include "platform/engine/all.h"
#include "platform/engine/physics.h"

namespace game {

class EdgeClimbTriggerActivate : public eng::Component {
public:
    eng::Ref<eng::BoxCollider> triggerToActivate;

    void on_trigger_enter(eng::Collider& other) override;
    static void describe(eng::TypeBuilder<EdgeClimbTriggerActivate>& t);
};

}  // namespace game
