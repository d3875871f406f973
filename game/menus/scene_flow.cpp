/*
 * Registers the three loading screen types with the engine, separately from the menu components.
 */
#include "game/menus/scene_flow.h"

#include "game/menus/loding.h"
#include "game/menus/loding1.h"
#include "game/menus/loding2.h"

namespace game {

void register_scene_flow_components() {
    eng::register_type<loding>();
    eng::register_type<loding1>();
    eng::register_type<loding2>();
}

}  // namespace game
