#include "game/mission/edge_climb_trigger_activate.h"

namespace game {

void EdgeClimbTriggerActivate::describe(eng::TypeBuilder<EdgeClimbTriggerActivate>& t) {
    t.name("EdgeClimbTriggerActivate");
    t.field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate);
}

void EdgeClimbTriggerActivate::on_trigger_enter(eng::Collider& other) {
    if (eng::BoxCollider* armed = triggerToActivate.get()) {
        armed->set_enabled(true);
        return;
    }
    engine().log().warning("EdgeClimbTriggerActivate on \"" + object().path() + "\": triggerToActivate is not set; \"" +
                           other.object().path() + "\" arms nothing");
}

}  // namespace game
