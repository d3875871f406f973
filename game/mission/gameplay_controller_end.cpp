// The controller's end of a level, its pause toggle and the end screens' buttons.
#include "game/mission/game_data.h"
#include "game/ads/monotization.h"
#include "game/mission/game_manager.h"
#include "game/mission/gameplay_controller.h"
#include "game/mission/outside_calls.h"
#include "game/mission/progress.h"

namespace game {

void GameplayController::LevelCompleted() {
    engine().log().info("LevelCompelte");
    if (ObjectiveCompleted) ObjectiveCompleted->play();
    if (AlramSound) AlramSound->stop();
    engine().device().vibrate();
    // The win is reported again by every later health report and by the end of the slow-motion window;
    // only the first report may pay.
    if (!win_saved) {
        win_saved = true;
        progress::save_win(engine().prefs(), GameData::level_count(), _selectedLevel ? _selectedLevel->getReward() : 0);
    }
    if (_levelComplete) _levelComplete->set_active(true);
    next = true;
    outside::play(soundController, "GameComplete");
}

void GameplayController::LevelFailed() {
    // A won level stays won: a later hit, trigger or blast must not put the failed panel over the win.
    if (GameManager* manager = GameManager::instance.get(); manager && manager->gameState == GameState::Completed) {
        engine().log().info("LevelFailed ignored: the level is already won");
        return;
    }
    if (TargetEscaped) TargetEscaped->play();
    engine().device().vibrate();
    if (_levelFailed) _levelFailed->set_active(true);
    outside::play(soundController, "GameOverSound");
}

void GameplayController::Escaping() {
    if (objectEscaping) objectEscaping->play();
}

void GameplayController::GamePause() {
    engine().device().vibrate();
    gamePaused = !gamePaused;
    GameManager* manager = GameManager::instance.get();
    if (gamePaused) {
        if (_levelPaused) _levelPaused->set_active(true);
        if (a) {
            Monotization::ShowAds(true);
            a = false;
        }
        engine().set_time_scale(0);
        return;
    }
    if (_levelPaused) _levelPaused->set_active(false);
    Monotization::LoadAds();
    a = true;
    engine().set_time_scale(1);
    // Only the pause itself is undone: a level won or lost while paused (the slow-motion window runs on
    // real time) keeps its result.
    if (manager && manager->gameState == GameState::Paused) manager->gameState = GameState::Gameplay;
}

void GameplayController::OnHomePressed() { engine().load_scene(1); }

void GameplayController::OnReplayPressed() { engine().load_scene(3); }

void GameplayController::OnContinueePressed() {
    progress::select_next_level(engine().prefs(), GameData::level_count());
    next = true;
    engine().load_scene(1);
}

}  // namespace game
