/*
 * Enters the combat component types in the engine's type registry from a single function. A
 * component added to combat needs its header and its own line here before scene files can name it.
 */
#include "game/combat/register.h"

#include "game/combat/box_open.h"
#include "game/combat/civilian_demage.h"
#include "game/combat/damage.h"
#include "game/combat/gun_data_manager.h"
#include "game/combat/heli_drop_box.h"
#include "game/combat/helicopter_wings_rotation.h"
#include "game/combat/horse_controller.h"
#include "game/combat/horse_movement.h"
#include "game/combat/npc_player_move.h"
#include "game/combat/terrorist_ai.h"
#include "game/combat/terrorist_dead.h"
#include "game/combat/weapon_pickup.h"

namespace game {

void register_combat_components() {
    // Each type supplies its own name and fields through its static describe, so the template
    // argument is all that is passed.
    eng::register_type<TerroristAI>();
    eng::register_type<TerroristDead>();
    eng::register_type<Damage>();
    eng::register_type<civilianDemage>();
    eng::register_type<GunDataManager>();
    eng::register_type<WeaponPickup>();
    eng::register_type<NPCPlayerMove>();
    eng::register_type<HeliDropBox>();
    eng::register_type<BoxOpen>();
    eng::register_type<HelicopterWingsRotation>();
    eng::register_type<HorseController>();
    eng::register_type<HorseMovement>();
}

}  // namespace game
