// The level controller: the start of a level, its read-outs and the player's damage feedback, the end
// of a level, the pause toggle and the end screens' buttons, and the scripted level events.
#include "game/mission/gameplay_controller.h"

#include <string>

#include "game/ads/monotization.h"
#include "game/mission/game_data.h"
#include "game/mission/game_manager.h"
#include "game/mission/level_objective.h"
#include "game/mission/progress.h"
#include "game/shared/saved_keys.h"
#include "game/shared/kill_counter.h"
#include "game/shared/scene_table.h"
#include "game/shared/sound_controls.h"
#include "game/shared/weapon_loadout.h"
#include "platform/engine/number_text.h"
#include "platform/player_package.h"

namespace game {

void GameplayController::describe(eng::TypeBuilder<GameplayController>& t) {
    t.name("GameplayController");
    t.implements<LevelEvents>("LevelEvents");
    t.field("BulletHit", &GameplayController::BulletHit);
    t.field("BloodImg", &GameplayController::BloodImg);
    t.field("TargetEscaped", &GameplayController::TargetEscaped);
    t.field("ObjectiveCompleted", &GameplayController::ObjectiveCompleted);
    t.field("objectEscaping", &GameplayController::objectEscaping);
    t.field("level2Enemy", &GameplayController::level2Enemy);
    t.field("Cicilian1", &GameplayController::Cicilian1);
    t.field("Cicilian2", &GameplayController::Cicilian2);
    t.field("Cicilian3", &GameplayController::Cicilian3);
    t.field("Cicilian4", &GameplayController::Cicilian4);
    t.field("Cicilian5", &GameplayController::Cicilian5);
    t.field("Blast", &GameplayController::Blast);
    t.field("EnemyAnimator", &GameplayController::EnemyAnimator);
    t.field("level5Enemy", &GameplayController::level5Enemy);
    t.field("blast2", &GameplayController::blast2);
    t.field("AlramSound", &GameplayController::AlramSound);
    t.field("TargetTxt", &GameplayController::TargetTxt);
    t.field("ScoreTxt", &GameplayController::ScoreTxt);
    t.field("kills", &GameplayController::kills);
    t.field("PlayerHealthBar", &GameplayController::PlayerHealthBar);
    t.field("Player", &GameplayController::Player);
    t.field("SelectedLevel", &GameplayController::SelectedLevel);
    t.field("Testing", &GameplayController::Testing);
    t.field("_levelObjectivePanel", &GameplayController::_levelObjectivePanel);
    t.field("_levelComplete", &GameplayController::_levelComplete);
    t.field("_levelFailed", &GameplayController::_levelFailed);
    t.field("_levelPaused", &GameplayController::_levelPaused);
    t.field("AllLevels", &GameplayController::AllLevels);
    t.field("failed_reason_text", &GameplayController::failed_reason_text);
    t.field("won_reward_text", &GameplayController::won_reward_text);
    t.runtime("a", &GameplayController::a);
    t.runtime("soundController", &GameplayController::soundController);
    t.runtime("b", &GameplayController::b);
    t.runtime("abc", &GameplayController::abc);
    t.runtime("_selectedLevel", &GameplayController::_selectedLevel);
    t.runtime("next", &GameplayController::next);
    t.runtime("gamePaused", &GameplayController::gamePaused);
    t.state("win_saved", &GameplayController::win_saved);

    t.op("SetPlayerHealth", &GameplayController::SetPlayerHealth);
    t.op("LevelCompleted", &GameplayController::LevelCompleted);
    t.op("LevelFailed", &GameplayController::LevelFailed);
    t.op("Escaping", &GameplayController::Escaping);
    t.op("ShowLevelObjective", &GameplayController::ShowLevelObjective);
    t.op("StartGame", &GameplayController::StartGame);
    t.op("ActivateLevel", &GameplayController::ActivateLevel);
    t.op("GamePause", &GameplayController::GamePause);
    t.op("OnHomePressed", &GameplayController::OnHomePressed);
    t.op("OnReplayPressed", &GameplayController::OnReplayPressed);
    t.op("OnContinueePressed", &GameplayController::OnContinueePressed);
    t.op("level5Enemy_BombBlast", &GameplayController::level5Enemy_BombBlast);
    t.op("bombblast", &GameplayController::bombblast);
    t.op("RunAllBC", &GameplayController::RunAllBC);
    t.op("EnableEnemylevel2", &GameplayController::EnableEnemylevel2);
    t.op("updateScoreTxt", &GameplayController::updateScoreTxt);
    t.op("Delay", &GameplayController::Delay);
    t.op("blastwill", &GameplayController::blastwill);
    t.op("levelfg", &GameplayController::levelfg);
}

void GameplayController::set_text(const eng::Ref<eng::Text>& text, std::string value) {
    if (text) text->text = std::move(value);
}

void GameplayController::on_created() {
    // Scene wiring the level cannot run without: say once what is missing, then skip those steps.
    const std::pair<const char*, bool> wiring[] = {
        {"Player", static_cast<bool>(Player)},
        {"_levelObjectivePanel", static_cast<bool>(_levelObjectivePanel)},
        {"_levelComplete", static_cast<bool>(_levelComplete)},
        {"_levelFailed", static_cast<bool>(_levelFailed)},
        {"_levelPaused", static_cast<bool>(_levelPaused)},
    };
    for (auto& [name, set] : wiring)
        if (!set) engine().log().warn("GameplayController", object().path(), std::string(name) + " is not set");

    set_text(kills, std::to_string(terrorist_kill_count));
    set_text(kills, " 0 ");
    auto& prefs = engine().prefs();
    if (!prefs.has_key(keys::Tutorial)) prefs.set_string(keys::Tutorial, "NotDone");
    // Must come before StartGame, which uses the SelectedLevel and _selectedLevel settled here for
    // the objective panel and the scene parts.
    choose_level();
    StartGame();
    // Searched after StartGame has switched the level parts, since switched-off parts are not
    // found by tag. If nothing is found, the EnemyAnimator set in the scene stays.
    if (eng::Object* enemy = engine().find_with_tag("enemy_soldier"))
        EnemyAnimator = enemy->get_component_in_children<eng::Animator>();
}

// Settles which level is played: the scene's own SelectedLevel when Testing is set, otherwise the
// saved one, and in both cases passed through level_to_play. The level's data is then copied into
// _selectedLevel, which stays empty when there is none; later steps test it before using target,
// reward or weapon.
void GameplayController::choose_level() {
    if (!Testing) SelectedLevel = engine().prefs().get_int(keys::SelectedLevel);
    // "TotalLevels" may have been raised past the mission's levels (unlock by video), and continue used
    // to follow it: never index past the authored levels.
    int playable = progress::level_to_play(SelectedLevel, GameData::level_count());
    if (playable != SelectedLevel) {
        engine().log().warn("GameplayController", "", "SelectedLevel " + std::to_string(SelectedLevel) +
                                                          " is not a level of mission 0; playing level " +
                                                          std::to_string(playable));
        // Corrected in the field itself, because StartGame passes SelectedLevel on to
        // ActivateLevel and the objective panel.
        SelectedLevel = playable;
    }
    if (GameData* data = GameData::Instance.get())
        if (const Level* level = data->getSelectedLevel(0, SelectedLevel)) _selectedLevel = *level;
    if (!_selectedLevel)
        engine().log().warn("GameplayController", "", "no level data; the level's target and reward are unknown");
}

void GameplayController::StartGame() {
    next = false;
    ShowLevelObjective();
    ActivateLevel(SelectedLevel);
}

// The panel is switched on even without level data; it then keeps the texts it already has.
void GameplayController::ShowLevelObjective() {
    if (!_levelObjectivePanel) return;
    _levelObjectivePanel->set_active(true);
    auto* panel = _levelObjectivePanel->get_component<LevelObjective>();
    if (!panel) {
        engine().log().warn("GameplayController", "", "the objective panel has no LevelObjective");
        return;
    }
    if (_selectedLevel)
        panel->setObjectivePanel(_selectedLevel->getObjective(), std::to_string(_selectedLevel->getReward()),
                                 SelectedLevel);
}

// Switches on the parts of level sLevel, places the player and sets up the controls. The loop
// deliberately has no early exit, so the parts of all other levels are switched off; an index
// outside AllLevels therefore leaves them all off.
void GameplayController::ActivateLevel(int sLevel) {
    for (std::size_t i = 0; i < AllLevels.size(); ++i) {
        const LevelDesing& design = AllLevels[i];
        if (static_cast<int>(i) != sLevel) {
            if (design.LevelObj) design.LevelObj->set_active(false);
            continue;
        }
        if (design.LevelObj) design.LevelObj->set_active(true);
        // Position and rotation are both taken from the start pose; without one the player stays
        // where the scene put it.
        if (Player && design.PlayerStartPose) {
            Player->set_position(design.PlayerStartPose->position());
            Player->set_rotation(design.PlayerStartPose->rotation());
            engine().log().info("Position");
            engine().log().info("Rotation");
        }
        // Controls and weapon depend on the mission data; without it the level still runs with its
        // parts and start pose in place.
        if (!_selectedLevel) continue;
        // The joystick is off on a sniper level and on otherwise.
        if (auto* input = engine().find_component<fps::PlayerInputControls>())
            input->enableJoystick(!_selectedLevel->isSniperLevel);
        // The bullet count comes from this scene's level design, while the sniper flag comes from
        // the mission data.
        if (_selectedLevel->isSniperLevel)
            if (auto* loadout = engine().find_component<WeaponLoadout>()) loadout->setWeapon(7, design.SniperBullets);
    }
}

void GameplayController::on_first_active() {
    // Each attempt counts its own kills: the counter outlives scenes, so a level lost with guards down
    // would start its replay with their kills on the read-out.
    terrorist_kill_count = 0;
    set_text(kills, "0");
    Monotization::LoadAds();
    // Needs _selectedLevel from choose_level and the instance that GameManager sets in its own
    // on_created. setCurrentLevel calls back into updateTargetTxt, so the kill counter is reset
    // before this.
    if (GameManager* manager = GameManager::instance.get(); manager && _selectedLevel)
        manager->setCurrentLevel(*_selectedLevel);
    else
        engine().log().warn("GameplayController", "", "no GameManager or no level data; the level's target is not set");
    soundController.set(engine().find_component<SoundControls>());
    if (soundController) soundController->InGamePlay();
}

// Recounts the tagged enemies every frame and writes the number to TargetTxt, so a value set by
// updateTargetTxt lasts only until the next frame step.
void GameplayController::on_frame() {
    // Dead enemies are destroyed a second after their death, and switched-off level parts do not count.
    b = static_cast<int>(engine().find_all_with_tag("enemy_soldier").size());
    // With no enemy left, both the kill counter and its read-out start again from 0; a level that
    // brings in enemies later counts those from 0.
    if (b == 0) {
        set_text(kills, "0");
        terrorist_kill_count = 0;
    }
    set_text(TargetTxt, std::to_string(b));
}

// t goes to the target read-out only; the kills shown come from the shared counter
// terrorist_kill_count.
void GameplayController::updateTargetTxt(int t, int /*totalTarget: not shown*/) {
    set_text(TargetTxt, std::to_string(t));
    set_text(kills, std::to_string(terrorist_kill_count));
    engine().log().info("kilss  =" + std::to_string(terrorist_kill_count));
}

void GameplayController::updateScoreTxt(int score) { set_text(ScoreTxt, std::to_string(score)); }

// Takes health on a scale of 100 and turns it into a bar fraction, so 45 becomes 0.45. The hit
// sound and the blood image start on each report, whether health fell or rose, and Delay ends them
// half a second later.
void GameplayController::SetPlayerHealth(float h) {
    float f = h / 100.0f;
    engine().log().info(eng::shortest_text(f) + "Remaining Health");
    if (BulletHit) BulletHit->play();
    if (BloodImg) BloodImg->set_active(true);
    invoke(&GameplayController::Delay, 0.5f);
    if (PlayerHealthBar) PlayerHealthBar->set_fill_amount(f);
    // In double precision 0.9 hit points (0.009f) is below the threshold.
    if (static_cast<double>(f) <= 0.009) {
        engine().log().info("LevelFailed");
        fail_because("You were killed");
    }
}

void GameplayController::Delay() {
    if (BulletHit) BulletHit->stop();
    if (BloodImg) BloodImg->set_active(false);
}

// --- the end of a level, the pause toggle and the end screens' buttons

void GameplayController::LevelCompleted() {
    engine().log().info("LevelCompelte");
    if (ObjectiveCompleted) ObjectiveCompleted->play();
    if (AlramSound) AlramSound->stop();
    engine().device().vibrate();
    // The win is reported again by every later health report and by the end of the slow-motion window;
    // only the first report may pay.
    if (!win_saved) {
        // Set before saving and kept for the rest of this attempt; the flag belongs to this
        // controller, so a replayed level can pay again with a new one.
        win_saved = true;
        // Without level data the win is still saved, with a reward of 0, and the reward text is
        // left alone.
        progress::save_win(engine().prefs(), GameData::level_count(), _selectedLevel ? _selectedLevel->getReward() : 0);
        if (_selectedLevel) set_text(won_reward_text, "+" + std::to_string(_selectedLevel->getReward()) + " cash");
    }
    if (_levelComplete) _levelComplete->set_active(true);
    next = true;
    if (soundController) soundController->GameComplete();
}

// Asks GameManager for the result, which is Completed from the last needed kill on, even before
// the win panel is open. Without a manager the level counts as not won.
bool GameplayController::already_won() const {
    const GameManager* manager = GameManager::instance.get();
    return manager && manager->gameState == GameState::Completed;
}

void GameplayController::LevelFailed() {
    // A won level stays won: a later hit, trigger or blast must not put the failed panel over the win.
    if (already_won()) {
        engine().log().info("LevelFailed ignored: the level is already won");
        return;
    }
    if (TargetEscaped) TargetEscaped->play();
    engine().device().vibrate();
    if (_levelFailed) _levelFailed->set_active(true);
    if (soundController) soundController->GameOverSound();
}

// Keeps the first cause: the text is written only while it is empty, so a player killed after the
// bomb still reads "The bomb went off". A text already present in the scene is kept for the same
// reason. After a win nothing is written, and LevelFailed ignores the call.
void GameplayController::fail_because(const std::string& why) {
    if (failed_reason_text && failed_reason_text->text.empty() && !already_won()) failed_reason_text->text = why;
    LevelFailed();
}

void GameplayController::Escaping() {
    if (objectEscaping) objectEscaping->play();
}

// One method for both directions: each call flips gamePaused, then either freezes the game behind
// the pause panel or hides the panel and lets time run.
void GameplayController::GamePause() {
    engine().device().vibrate();
    gamePaused = !gamePaused;
    GameManager* manager = GameManager::instance.get();
    if (gamePaused) {
        if (_levelPaused) _levelPaused->set_active(true);
        // Calling ShowAds clears a, and only resuming sets it again, after LoadAds; each pause
        // therefore makes at most one ShowAds call.
        if (a) {
            Monotization::ShowAds(true);
            a = false;
        }
        // Comes last in the pause branch, and the return keeps the resume steps below from undoing
        // it at once.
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

void GameplayController::OnHomePressed() { scene_table::load(engine(), scene_table::main_menu); }

void GameplayController::OnReplayPressed() { scene_table::load(engine(), scene_table::level); }

void GameplayController::OnContinueePressed() {
    // The next level is chosen and saved before the scene changes, so the menu that loads already
    // finds it in the saved keys.
    progress::select_next_level(engine().prefs(), GameData::level_count());
    next = true;
    scene_table::load(engine(), scene_table::main_menu);
}

// --- scripted level events, fired through the level scene's own objects

void GameplayController::EnableEnemylevel2() {
    if (level2Enemy) level2Enemy->set_active(true);
}

// Runs once per controller: abc latches after the first call, so triggering the event again
// neither restarts the run animation nor the alarm. LevelCompleted stops that alarm.
void GameplayController::RunAllBC() {
    if (abc) return;
    engine().log().info("Run gBC");
    if (EnemyAnimator) EnemyAnimator->play("Run");
    if (AlramSound) AlramSound->play();
    abc = true;
}

// First link of a timed chain: blastwill shows the blast after 4 seconds and levelfg fails the
// level 3 seconds after that, so the player has about 7 seconds from this call.
void GameplayController::level5Enemy_BombBlast() {
    if (level5Enemy) level5Enemy->play("Bomb");
    invoke(&GameplayController::blastwill, 4.0f);
}

void GameplayController::blastwill() {
    if (blast2) blast2->set_active(true);
    invoke(&GameplayController::levelfg, 3.0f);
}

// The blast shows at once here, so the failure follows 3 seconds after the call. Each civilian is
// optional, and an unset one is skipped.
void GameplayController::bombblast() {
    for (auto* civilian : {&Cicilian1, &Cicilian2, &Cicilian3, &Cicilian4, &Cicilian5})
        if (*civilian) (*civilian)->play("Die");
    if (Blast) Blast->set_active(true);
    invoke(&GameplayController::levelfg, 3.0f);
}

// A level won during the delay is not lost: fail_because and LevelFailed both check already_won
// when this finally runs.
void GameplayController::levelfg() { fail_because("The bomb went off"); }

}  // namespace game
