#pragma once
// One per level scene: remembers the level being played, counts down the kills still needed, takes the
// player's remaining health from the player package (as its status listener), decides when the level
// is won or lost, and has the level's controller run the end of the level.
#include <optional>

#include "game/shared/game_state.h"
#include "game/shared/level.h"
#include "game/shared/level_events.h"
#include "platform/engine/all.h"
#include "platform/player_package.h"

namespace game {

class GameplayController;

class GameManager : public fps::PlayerStatusListener, public LevelStatus {
public:
    static inline eng::Ref<GameManager> instance;

    GameState gameState = GameState::Gameplay;
    eng::Ref<GameplayController> gamePlayConrtroller;
    std::optional<Level> currentLevel;
    float playerHealth = 100;

    void setCurrentLevel(const Level& lvl);
    void setPlayerHealth(float remainingHealth) override;
    void updateTerroristKills() override;
    GameState game_state() const override { return gameState; }
    void CheckGameStatus() override;

    // Kills still needed to win; below 0 after extra kills.
    int kills_still_needed() const { return totalTarget; }

    void on_created() override;
    static void describe(eng::TypeBuilder<GameManager>& t);

private:
    bool target_reached() const;

    int totalTarget = 0;
};

}  // namespace game
