/*
 * Enables the referenced box collider each time something enters this trigger, whoever the entrant
 * is; an unset reference leads to a single warning instead.
 */
#include "game/mission/edge_climb_trigger_activate.h"

namespace game {

void EdgeClimbTriggerActivate::describe(eng::TypeBuilder<EdgeClimbTriggerActivate>& t) {
    t.name("EdgeClimbTriggerActivate");
    t.field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate);
}

void EdgeClimbTriggerActivate::on_trigger_enter(eng::Collider&) {
    if (eng::BoxCollider* armed = triggerToActivate.get()) armed->set_enabled(true);
    else warn_once("triggerToActivate is not set; entrants arm nothing");
}

}  // namespace game
