#pragma once
// What other subsystems ask of the running level, found with the engine's typed look-up
// (engine.find_component<LevelStatus>()): the level scene's GameManager keeps the state and counts the
// kills, its GameplayController carries out a loss. A scene without them skips the call.
#include <string>

#include "game/shared/game_state.h"

namespace game {

// The running level's state and kill count: implemented by GameManager.
class LevelStatus {
public:
    virtual ~LevelStatus() = default;
    virtual GameState game_state() const = 0;
    // One enemy died: counts down the kills still needed.
    virtual void updateTerroristKills() = 0;
};

// The level's end as scene events cause it: implemented by GameplayController.
class LevelEvents {
public:
    virtual ~LevelEvents() = default;
    // Shows the failed panel with its sounds; calling it again restarts the sounds.
    virtual void LevelFailed() = 0;
    // LevelFailed, with why the level was lost for the failed panel to say ("You hit a civilian"); the
    // first reason given stays.
    virtual void fail_because(const std::string& why) = 0;
    // The warning sound of a target getting away.
    virtual void Escaping() = 0;
};

// The level is won or lost: enemies stop.
inline bool level_over(GameState s) { return s == GameState::Failed || s == GameState::Completed; }

}  // namespace game
