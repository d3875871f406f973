/*
 * Gathers the subsystems' registrations into one call, which has to come before loading any scene
 * file that names one of their components.
 */
#include "game/register.h"

#include "game/ads/register.h"
#include "game/combat/register.h"
#include "game/extras/register.h"
#include "game/menus/register.h"
#include "game/cutscenes/register.h"
#include "game/mission/register.h"

namespace game {

void register_game_components() {
    register_mission_components();
    register_combat_components();
    register_ads_components();
    register_extras_components();
    register_menus_components();
    register_cutscene_components();
}

}  // namespace game
