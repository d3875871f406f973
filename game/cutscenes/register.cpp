/*
 * Makes the cut scene's component classes known to the engine; a further class needs its own line
 * here.
 */
#include "game/cutscenes/register.h"

#include "game/cutscenes/cut_scene_controller.h"
#include "game/cutscenes/firstcutsceen.h"
#include "game/cutscenes/removeable_script.h"

namespace game {

void register_cutscene_components() {
    eng::register_type<CutSceneController>();
    eng::register_type<RemoveableScript>();
    eng::register_type<firstcutsceen>();
}

}  // namespace game
