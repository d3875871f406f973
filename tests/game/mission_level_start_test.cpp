// Starting a level: which part of the level scene plays, where the player stands, what the package,
// the loadout and the objective panel are told, the read-outs, and the stored selection's fallbacks.
#include "tests/game/mission_fixture.h"
#include "game/shared/kill_counter.h"

#include <algorithm>

namespace mission_test {
namespace {

class LevelStart : public MissionTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelStart, OnlyTheChosenPartPlaysFromItsStartPose) {
    const int level = GetParam();
    const bool sniper = level == kSniperLevel;
    start_level(level, kLevels);

    for (int i = 0; i < kLevels; ++i)
        EXPECT_EQ(active("Levels/Level" + std::to_string(i)), i == level) << "part " << i;
    const eng::Object& pose = object("Poses/Start" + std::to_string(level));
    EXPECT_EQ(object("Player").position(), pose.position());
    // The tolerance absorbs float rounding; neighbouring levels' poses are 90 degrees apart, so a
    // wrong pose still fails.
    EXPECT_LT(eng::angle_between(object("Player").rotation(), pose.rotation()), 0.01f);
    EXPECT_EQ(count(sniper ? "enableJoystick off" : "enableJoystick on"), 1);
    // Together with the line above this rules out a second call with the opposite value.
    EXPECT_EQ(count("enableJoystick on") + count("enableJoystick off"), 1);
    EXPECT_EQ(count("setWeapon 7 5"), sniper ? 1 : 0) << "the sniper rifle with the level's default 5 bullets";
    // Matching on the prefix catches a setWeapon call with other arguments, which the exact text
    // above would miss.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const Call& c) { return c.what.starts_with("setWeapon"); }),
              sniper ? 1 : 0);

    EXPECT_TRUE(active("Canvas/Objective"));
    const std::string objective = text("Canvas/Objective/Text").text;
    EXPECT_FALSE(objective.empty());
    EXPECT_EQ(text("Canvas/Objective/Reward").text, std::to_string(kRewards[level]));
    EXPECT_EQ(speech->queued(), std::vector<std::string>{objective});
    // Level 1 must show 2, not the 3 + 2 + 1 + 2 = 8 enemies of all four parts.
    EXPECT_EQ(text("Canvas/EnemiesLeft").text, std::to_string(kTargets[level])) << "switched-off parts do not count";
    EXPECT_EQ(count("LoadAd"), 1);
    EXPECT_EQ(count("InGamePlay"), 1);
}

// Range leaves out its upper end, so this runs levels 0 to 3.
INSTANTIATE_TEST_SUITE_P(EachLevel, LevelStart, ::testing::Range(0, kLevels));

using Start = MissionTest;

TEST_F(Start, FreshInstallationPlaysLevelZeroAndMarksTheTutorial) {
    start_level();
    EXPECT_TRUE(active("Levels/Level0"));
    EXPECT_FALSE(engine.prefs().has_key("SelectedLevel")) << "read, not written";
    EXPECT_EQ(engine.prefs().get_int("TotalLevels"), 0);
    EXPECT_EQ(engine.prefs().get_string("Tutorial"), "NotDone");
}

TEST_F(Start, AnExistingTutorialMarkerIsKept) {
    // Has to be stored before the level starts, because the start is what writes "NotDone" when no
    // marker exists.
    engine.prefs().set_string("Tutorial", "Done");
    start_level();
    EXPECT_EQ(engine.prefs().get_string("Tutorial"), "Done");
}

// "TotalLevels" raised past the levels (unlock by video) let continue store a level that does not exist.
TEST_F(Start, AStoredLevelPastTheMissionPlaysLevelZeroAndSaysSo) {
    // Selection 6 is within the 7 open levels but outside the mission's levels 0 to 3.
    start_level(6, 7);
    EXPECT_TRUE(active("Levels/Level0"));
    EXPECT_EQ(object("Player").position(), object("Poses/Start0").position());
    EXPECT_EQ(text("Canvas/Objective/Reward").text, "100");
    EXPECT_TRUE(engine.log().contains("GameplayController: SelectedLevel 6 is not a level of mission 0; playing level 0"));
    EXPECT_EQ(engine.prefs().get_int("SelectedLevel"), 6) << "saved data is left as it is";

    controller().LevelFailed();
    EXPECT_EQ(text("Canvas/Failed/Cash").text, "50") << "the failed panel shows the level being played";
}

TEST_F(Start, WithoutMissionDataTheLevelPartStillPlaysAndNothingBreaks) {
    // Set before start_level, since the option decides how the scene is built.
    options.game_data = false;
    start_level(1, 2);
    EXPECT_TRUE(active("Levels/Level1"));
    EXPECT_EQ(object("Player").position(), object("Poses/Start1").position());
    EXPECT_EQ(count("enableJoystick on") + count("enableJoystick off"), 0) << "needs the level's sniper flag";
    kill_enemy();
    EXPECT_EQ(manager().gameState, game::GameState::Gameplay) << "no target to reach";
    manager().setPlayerHealth(0);
    EXPECT_EQ(manager().gameState, game::GameState::Failed);
    EXPECT_TRUE(active("Canvas/Failed"));
    controller().OnContinueePressed();
    engine.advance(kFrame);
    // Level 1 + 1 = 2 reaches the 2 open levels, so the selection goes back to 0 without needing a
    // level count.
    EXPECT_EQ(engine.prefs().get_int("SelectedLevel"), 0) << "wraps at the open levels alone";
}

TEST_F(Start, TheObjectivePanelOwnsItsCloseButton) {
    start_level(0, 1);
    auto* close = object("Canvas/Objective/Close").get_component<eng::Button>();
    ASSERT_TRUE(close->click());
    EXPECT_EQ(count("Poke"), 0) << "the scene's own wiring was dropped";
    EXPECT_FALSE(active("Canvas/Objective"));
    kill_enemy();
    EXPECT_EQ(text("Canvas/Kills").text, "1") << "the level runs on";
}

TEST_F(Start, EnemiesLeftFollowsTheEnemiesStillInTheScene) {
    start_level(0, 1);
    kill_enemy();
    EXPECT_EQ(text("Canvas/Kills").text, "1");
    engine.advance(kFrame);
    // The two read-outs have different sources: the kill is counted at once, while this one
    // follows the objects, which go a second later.
    EXPECT_EQ(text("Canvas/EnemiesLeft").text, "3") << "the dead enemy stays for a second";
    run_for(1.0);
    EXPECT_EQ(text("Canvas/EnemiesLeft").text, "2");

    // These two kills reach level 0's target of 3, so they also win the level and start the
    // slow-motion window.
    kill_enemy();
    kill_enemy();
    EXPECT_EQ(text("Canvas/Kills").text, "3");
    run_for(1.1);  // the game clock runs slow in the window: the last enemies go later in real time
    run_until([&] { return text("Canvas/EnemiesLeft").text == "0"; });
    EXPECT_EQ(text("Canvas/Kills").text, "0");
    // The counter is a global that outlives the scene, so a leftover value would show up in the
    // next level.
    EXPECT_EQ(game::terrorist_kill_count, 0);
}

TEST_F(Start, AReplayedLevelCountsItsKillsFromZero) {
    // A guard shot before the player was killed is not a kill of the next attempt.
    start_level(0, 1);
    kill_enemy();
    manager().setPlayerHealth(0);
    controller().OnReplayPressed();
    engine.advance(kFrame);
    start_level();
    // The kill from the failed attempt must be gone; carried over, it would show 1 here and 2
    // after the next kill.
    EXPECT_EQ(text("Canvas/Kills").text, "0");
    kill_enemy();
    EXPECT_EQ(text("Canvas/Kills").text, "1");
}

TEST_F(Start, MissionDataOutlivesTheLevelSceneAndReloadedCopiesRemoveThemselves) {
    start_level(0, 1);
    // Keeps the address so that the later checks prove it is the same object, not an equal
    // replacement.
    game::GameData* data = game::GameData::Instance.get();
    ASSERT_NE(data, nullptr);
    controller().OnHomePressed();
    engine.advance(kFrame);
    EXPECT_EQ(engine.scene_name(), "MainMenu");
    EXPECT_EQ(game::GameData::Instance.get(), data);

    // The level scene brings its own GameData again; that copy has to give way to the one already
    // alive.
    ASSERT_TRUE(engine.load_scene(3));
    engine.advance(kFrame);
    engine.advance(kFrame);
    EXPECT_EQ(game::GameData::Instance.get(), data);
    EXPECT_EQ(std::count_if(engine.objects().begin(), engine.objects().end(),
                            [](eng::Object* o) { return o->get_component<game::GameData>() != nullptr; }),
              1);
    EXPECT_EQ(manager().gameState, game::GameState::Gameplay);
    // Unlike the mission data, the manager belongs to its scene, so the static reference must move
    // to the new one.
    EXPECT_EQ(game::GameManager::instance.get(), &manager()) << "the new level scene's manager";
}

TEST_F(Start, ContinueSelectsTheNextLevelAndReturnsToLevelSelection) {
    start_level(0, 2);
    // The flag is static, so it must be seen false first for the true below to come from continue.
    EXPECT_FALSE(game::GameplayController::next);
    controller().OnContinueePressed();
    EXPECT_EQ(engine.prefs().get_int("SelectedLevel"), 1);
    EXPECT_TRUE(game::GameplayController::next);
    // The selection and the flag change within the call, but the scene changes only in this frame.
    engine.advance(kFrame);
    EXPECT_EQ(engine.scene_index(), 1);
}

}  // namespace
}  // namespace mission_test
