/*
 * Puts an enemy on alert when the player enters its zone; the enemy is found on the zone's own
 * object or its parents at first activation.
 */
#include "game/mission/player_detector.h"

namespace game {

void PlayerDetector::describe(eng::TypeBuilder<PlayerDetector>& t) {
    t.name("PlayerDetector");
    t.runtime("_parent", &PlayerDetector::_parent);
}

void PlayerDetector::on_first_active() {
    _parent.set(object().get_component_in_parent<EnemyAlert>());
    if (!_parent) warn("no TerroristAI on it or its parents; the zone alerts nobody");
}

void PlayerDetector::on_trigger_enter(eng::Collider& other) {
    if (!other.object().compare_tag("Player")) return;
    EnemyAlert* enemy = _parent.get();
    // An enemy already on alert is left alone, so re-entering the zone does not call setAlert
    // again.
    if (enemy && !enemy->getAlert()) enemy->setAlert();
}

}  // namespace game
