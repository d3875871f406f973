/*
 * Hands the package's component types to the engine's type registry in one function, so its caller
 * needs none of the component headers.
 */
#include "fps/register.h"

#include "fps/ammo_pickup.h"
#include "fps/autoplay/autoplay.h"
#include "fps/bullet_time.h"
#include "fps/explosive.h"
#include "fps/impact_effects.h"
#include "fps/mine.h"
#include "fps/npc_body.h"
#include "fps/player_body.h"
#include "fps/player_input.h"
#include "fps/player_look.h"
#include "fps/player_movement.h"
#include "fps/stuck.h"
#include "fps/weapon.h"
#include "fps/weapon_inventory.h"
#include "fps/weapon_view.h"

namespace fps {

// A further component needs its include above and its own line here.
void register_fps_components() {
    eng::register_type<PlayerBody>();
    eng::register_type<PlayerInput>();
    eng::register_type<PlayerLook>();
    eng::register_type<PlayerMovement>();
    eng::register_type<WeaponInventory>();
    eng::register_type<Weapon>();
    eng::register_type<WeaponView>();
    eng::register_type<ImpactEffects>();
    eng::register_type<Explosive>();
    eng::register_type<Mine>();
    eng::register_type<NpcBody>();
    eng::register_type<AmmoPickup>();
    eng::register_type<BulletTime>();
    eng::register_type<Autoplay>();
    // The last two types share one header, fps/stuck.h, as they are both left behind by shots.
    eng::register_type<BulletHole>();
    eng::register_type<Arrow>();
}

}  // namespace fps
