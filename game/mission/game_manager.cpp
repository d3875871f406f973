/*
 * Holds the outcome of the running level and passes it to the GameplayController. Kill reports
 * lower totalTarget and health reports update playerHealth; either can change gameState, and
 * CheckGameStatus turns that state into the win or fail sequence. setCurrentLevel has to come
 * first, because without a level no number of kills wins.
 */
#include "game/mission/game_manager.h"

#include <cmath>

#include "game/mission/gameplay_controller.h"
#include "game/shared/saturate.h"

namespace game {

void GameManager::describe(eng::TypeBuilder<GameManager>& t) {
    t.name("GameManager");
    t.implements<LevelStatus>("LevelStatus");
    t.field("gameState", &GameManager::gameState);
    t.field("playerHealth", &GameManager::playerHealth);
    t.runtime("instance", &GameManager::instance);
    t.runtime("gamePlayConrtroller", &GameManager::gamePlayConrtroller);
    t.runtime("currentLevel", &GameManager::currentLevel);
    t.runtime("totalTarget", &GameManager::totalTarget);
    t.op("setPlayerHealth", &GameManager::setPlayerHealth);
    t.op("updateTerroristKills", &GameManager::updateTerroristKills);
    t.op("CheckGameStatus", &GameManager::CheckGameStatus);
}

void GameManager::on_created() {
    // The previous level scene's manager went with its scene, so each level scene's manager takes over.
    if (!instance) instance = this;
    gamePlayConrtroller = engine().find_component<GameplayController>();
    gameState = GameState::Gameplay;
}

void GameManager::setCurrentLevel(const Level& lvl) {
    currentLevel = lvl;
    totalTarget = lvl.target;
    // The read-out call gets one more than the target, 6 for a target of 5, while totalTarget
    // itself stays 5.
    if (auto* c = gamePlayConrtroller.get()) c->updateTargetTxt(saturate(totalTarget + 1LL), lvl.target);
}

void GameManager::setPlayerHealth(float remainingHealth) {
    // A NaN compares false with 0, so without this check it would be stored as health and not
    // count as a death.
    if (!std::isfinite(remainingHealth)) {
        engine().log().warn("GameManager", "", "health report that is not a number ignored");
        return;
    }
    playerHealth = remainingHealth;
    GameplayController* c = gamePlayConrtroller.get();
    if (c) c->SetPlayerHealth(remainingHealth);
    if (playerHealth <= 0) {
        // Leaves the health bar at exactly 0 when the report was negative.
        if (c) c->SetPlayerHealth(0);
        // A player who dies after the last needed kill has won the level.
        gameState = target_reached() ? GameState::Completed : GameState::Failed;
    }
    CheckGameStatus();
}

void GameManager::updateTerroristKills() {
    // Tested before the decrement, so 1 means that the kill now being reported is the last one
    // needed.
    if (totalTarget == 1)
        if (auto* input = engine().find_component<fps::PlayerInputControls>()) input->allowSlomoEffetct(true, 3.0f);
    totalTarget = saturate(totalTarget - 1LL);
    // Only the state changes here; LevelCompleted runs at the next CheckGameStatus call.
    if (target_reached()) gameState = GameState::Completed;
    if (auto* c = gamePlayConrtroller.get()) c->updateTargetTxt(totalTarget, currentLevel ? currentLevel->target : 0);
}

// Without a level (no mission data) there is no target to reach.
bool GameManager::target_reached() const { return currentLevel && totalTarget <= 0; }

// Can be called repeatedly: states other than Failed and Completed do nothing, and LevelCompleted
// pays only once.
void GameManager::CheckGameStatus() {
    GameplayController* c = gamePlayConrtroller.get();
    if (!c) return;
    if (gameState == GameState::Failed) c->fail_because("You were killed");
    else if (gameState == GameState::Completed) c->LevelCompleted();
}

}  // namespace game
