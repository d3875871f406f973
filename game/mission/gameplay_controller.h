#pragma once
// Runs one level of the level scene from start to end: switches on the chosen level's part of the
// scene, places the player, keeps the read-outs current, carries out a win (unlock, reward, win panel)
// or a loss (failed panel), owns the pause toggle and the end screens' buttons, and plays the scripted
// level events the scene fires.
#include <optional>
#include <vector>

#include "game/shared/level.h"
#include "game/mission/level_desing.h"
#include "game/shared/level_events.h"
#include "game/shared/level_selection_flag.h"
#include "game/shared/link.h"
#include "game/shared/sound_controls.h"
#include "platform/engine/all.h"
#include "platform/engine/animation.h"
#include "platform/engine/audio.h"
#include "platform/engine/ui.h"

namespace game {

class GameplayController : public eng::Component, public LevelEvents {
public:
    // Set when a level is won or continued, cleared when one starts; the main menu reads it to open on
    // level selection.
    static inline bool& next = open_level_selection;

    eng::Ref<eng::AudioSource> BulletHit;
    eng::Ref<eng::Object> BloodImg;
    eng::Ref<eng::AudioSource> TargetEscaped;
    eng::Ref<eng::AudioSource> ObjectiveCompleted;
    eng::Ref<eng::AudioSource> objectEscaping;
    eng::Ref<eng::Object> level2Enemy;
    eng::Ref<eng::Animator> Cicilian1;
    eng::Ref<eng::Animator> Cicilian2;
    eng::Ref<eng::Animator> Cicilian3;
    eng::Ref<eng::Animator> Cicilian4;
    eng::Ref<eng::Animator> Cicilian5;
    eng::Ref<eng::Object> Blast;
    eng::Ref<eng::Animator> EnemyAnimator;
    eng::Ref<eng::Animator> level5Enemy;
    eng::Ref<eng::Object> blast2;
    eng::Ref<eng::AudioSource> AlramSound;
    eng::Ref<eng::Text> TargetTxt;
    eng::Ref<eng::Text> ScoreTxt;
    eng::Ref<eng::Text> kills;
    eng::Ref<eng::Image> PlayerHealthBar;
    eng::Ref<eng::Object> Player;
    int SelectedLevel = 0;
    bool Testing = false;
    eng::Ref<eng::Object> _levelObjectivePanel;
    eng::Ref<eng::Object> _levelComplete;
    eng::Ref<eng::Object> _levelFailed;
    eng::Ref<eng::Object> _levelPaused;
    std::vector<LevelDesing> AllLevels;
    // The failed panel's line that says why the level was lost, and the win panel's that says what the
    // win paid; either may be absent.
    eng::Ref<eng::Text> failed_reason_text;
    eng::Ref<eng::Text> won_reward_text;

    // Reports from GameManager and from other Parts.
    void SetPlayerHealth(float h);
    void updateTargetTxt(int t, int totalTarget);
    void LevelCompleted();
    void LevelFailed() override;
    void fail_because(const std::string& why) override;
    void Escaping() override;
    void ShowLevelObjective();

    // Buttons.
    void GamePause();
    void OnHomePressed();
    void OnReplayPressed();
    void OnContinueePressed();

    // Scripted level events, fired by the level's own objects.
    void level5Enemy_BombBlast();
    void bombblast();
    void RunAllBC();
    void EnableEnemylevel2();
    void updateScoreTxt(int score);

    // Delayed calls.
    void Delay();
    void blastwill();
    void levelfg();

    void StartGame();
    void ActivateLevel(int sLevel);

    void on_created() override;
    void on_first_active() override;
    void on_frame() override;
    static void describe(eng::TypeBuilder<GameplayController>& t);

private:
    void choose_level();
    void set_text(const eng::Ref<eng::Text>& text, std::string value);
    bool already_won() const;

    bool a = true;
    Link<SoundControls> soundController;
    int b = 0;
    bool abc = false;
    std::optional<Level> _selectedLevel;
    bool gamePaused = false;
    // The win's unlock and reward are saved once per level scene, however often the win is reported.
    bool win_saved = false;
};

}  // namespace game
