#include "game/mission/register.h"

#include "game/mission/game_data.h"
#include "game/mission/game_manager.h"
#include "game/mission/gameplay_controller.h"
#include "game/mission/level_complete.h"
#include "game/mission/level_failed.h"
#include "game/mission/level_objective.h"
#include "game/mission/level_pause.h"

namespace game {

void register_mission_components() {
    eng::register_type<GameData>();
    eng::register_type<GameManager>();
    eng::register_type<GameplayController>();
    eng::register_type<LevelObjective>();
    eng::register_type<LevelComplete>();
    eng::register_type<LevelFailed>();
    eng::register_type<LevelPause>();
}

}  // namespace game
