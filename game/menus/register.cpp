/*
 * Adds the menu component types to the engine's type registry with one eng::register_type call
 * each, and holds no state of its own. Each type named here has to be declared by one of the
 * included headers, so a new menu component needs both its include and its line in the function.
 */
#include "game/menus/register.h"

#include "game/menus/buy_guns.h"
#include "game/menus/level_slection_manager.h"
#include "game/menus/loading_screens.h"
#include "game/menus/locked_levels.h"
#include "game/menus/player_selection_controller.h"
#include "game/menus/player_selection_manger.h"
#include "game/menus/select_gun.h"
#include "game/menus/settings_pop_up.h"
#include "game/menus/sound_controller.h"
#include "game/menus/start_panel.h"
#include "game/menus/store_ui_manager.h"
#include "game/menus/ui_manager.h"
#include "game/menus/weapon_selection.h"

namespace game {

void register_menus_components() {
    eng::register_type<SoundController>();
    eng::register_type<SettingsPopUp>();
    eng::register_type<StartPanel>();
    eng::register_type<UIManager>();
    eng::register_type<LevelSlectionManager>();
    eng::register_type<LockedLevels>();
    eng::register_type<PlayerSelectionController>();
    eng::register_type<PlayerSelectionManger>();
    eng::register_type<StoreUIManager>();
    eng::register_type<buyGuns>();
    eng::register_type<SelectGun>();
    eng::register_type<WeaponSelection>();
    eng::register_type<loding>();
    eng::register_type<loding1>();
    eng::register_type<loding2>();
}

}  // namespace game
