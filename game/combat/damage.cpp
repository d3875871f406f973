/*
 * Sorts hits by the part's tag: a civilian part reports a failed level and stops there, any other
 * part hands the hit to route_enemy_hit with the owner found in on_first_active.
 */
#include "game/combat/damage.h"

#include "game/combat/hit_routing.h"
#include "game/shared/level_events.h"

namespace game {

void Damage::describe(eng::TypeBuilder<Damage>& t) {
    t.name("Damage");
    t.field("_parent", &Damage::_parent);
    t.field("HeadShot", &Damage::HeadShot);
    t.field("m_GameplayController", &Damage::m_GameplayController);
    t.op("setAlerted", &Damage::setAlerted);
}

void Damage::on_first_active() {
    engine().prefs().set_int("EnimiHealthDead", 0);
    // An owner found in the hierarchy replaces the wired _parent; when none is found, the wired
    // one stays.
    if (TerroristAI* owner = owning_enemy(object())) _parent = owner;
}

void Damage::ApplyDamage(float dmg, eng::Vec3 dir) {
    if (object().compare_tag("civilian")) {
        engine().log().info("Level Failed");
        if (!m_GameplayController) warn_once("civilian part without m_GameplayController; the scene's controller is told");
        // The wired controller; without one, the scene's.
        LevelEvents* level = m_GameplayController.get();
        if (!level) level = engine().find_component<LevelEvents>();
        if (level) level->fail_because("You hit a civilian");
        return;
    }
    // Only a warning: the call below still runs with a null owner, because the head-shot sound
    // does not need one.
    if (!_parent) warn_once("no TerroristAI owns this part; its hits go nowhere");
    route_enemy_hit(_parent.get(), HeadShot.get(), object(), dmg, dir);
}

void Damage::setAlerted() {
    if (TerroristAI* owner = _parent.get()) owner->setAlert();
}

}  // namespace game
