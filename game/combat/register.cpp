#include "game/combat/register.h"

#include "game/combat/civilian_demage.h"
#include "game/combat/damage.h"
#include "game/combat/gun_data_manager.h"
#include "game/combat/terrorist_ai.h"
#include "game/combat/terrorist_dead.h"
#include "game/combat/weapon_pickup.h"

namespace game {

void register_combat_components() {
    eng::register_type<TerroristAI>();
    eng::register_type<TerroristDead>();
    eng::register_type<Damage>();
    eng::register_type<civilianDemage>();
    eng::register_type<GunDataManager>();
    eng::register_type<WeaponPickup>();
}

}  // namespace game
