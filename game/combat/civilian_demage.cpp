/*
 * Looks up the owning enemy once, on first activation, then forwards alerts to it directly and
 * hits through route_enemy_hit.
 */
#include "game/combat/civilian_demage.h"

#include "game/combat/hit_routing.h"

namespace game {

void civilianDemage::describe(eng::TypeBuilder<civilianDemage>& t) {
    t.name("civilianDemage");
    t.field("_parent", &civilianDemage::_parent);
    t.field("HeadShot", &civilianDemage::HeadShot);
    t.op("setAlerted", &civilianDemage::setAlerted);
}

void civilianDemage::on_first_active() {
    engine().prefs().set_int("EnimiHealthDead", 0);
    // An owner found in the hierarchy replaces the wired _parent, which stays in use only when
    // none is found.
    if (TerroristAI* owner = owning_enemy(object())) _parent = owner;
}

void civilianDemage::ApplyDamage(float dmg, eng::Vec3 dir) {
    route_enemy_hit(_parent.get(), HeadShot.get(), object(), dmg, dir);
}

void civilianDemage::setAlerted() {
    if (TerroristAI* owner = _parent.get()) owner->setAlert();
}

}  // namespace game
