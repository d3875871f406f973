/*
 * Lists the mission component types for the engine's type registry; a new mission component needs
 * its own entry here before scenes, delayed calls or bindings can name it.
 */
#include "game/mission/register.h"

#include "game/mission/destroyed_timer.h"
#include "game/mission/edge_climb_trigger_activate.h"
#include "game/mission/game_data.h"
#include "game/mission/game_manager.h"
#include "game/mission/gameplay_controller.h"
#include "game/mission/level_complete.h"
#include "game/mission/level_failed.h"
#include "game/mission/level_objective.h"
#include "game/mission/level_event_trigger.h"
#include "game/mission/level_failednew.h"
#include "game/mission/level_pause.h"
#include "game/mission/player_collision_detection.h"
#include "game/mission/player_detector.h"
#include "game/mission/scriptlevelcomplete.h"
#include "game/mission/time_manager.h"

namespace game {

void register_mission_components() {
    // GameData, GameManager and GameplayController are also what other subsystems look up as
    // MissionData, LevelStatus and LevelEvents, so more than mission code relies on these three
    // entries.
    eng::register_type<GameData>();
    eng::register_type<GameManager>();
    eng::register_type<GameplayController>();
    eng::register_type<LevelObjective>();
    eng::register_type<LevelComplete>();
    eng::register_type<LevelFailed>();
    eng::register_type<LevelPause>();
    // A separate kind from LevelFailed despite the similar name: this one is the trigger volume
    // that reports a loss, the other is the panel shown for it.
    eng::register_type<levelFailednew>();
    eng::register_type<PlayerDetector>();
    eng::register_type<PlayerCollisionDetection>();
    eng::register_type<EdgeClimbTriggerActivate>();
    eng::register_type<destroyedTimer>();
    eng::register_type<TimeManager>();
    eng::register_type<Scriptlevelcomplete>();
    eng::register_type<LevelEventTrigger>();
}

}  // namespace game
