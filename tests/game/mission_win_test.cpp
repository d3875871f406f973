// Winning a level: the last needed kill, the real-time slow-motion window, the saved unlock and reward,
// and the win panel's timed steps.
#include "tests/game/mission_fixture.h"

namespace mission_test {
namespace {

using game::GameState;

class Win : public MissionTest {
protected:
    // Level 0 (target 3) of a game whose highest open level is level 0, as the menu leaves it.
    void SetUp() override {
        MissionTest::SetUp();
        start_level(0, 1);
    }
    bool win_panel() const { return active("Canvas/Complete"); }
};

TEST_F(Win, LastKillThenRealTimeWindowThenSavedProgressThenPanelSteps) {
    kill_enemy();
    kill_enemy();
    EXPECT_EQ(manager().gameState, GameState::Gameplay);
    EXPECT_EQ(count("allowSlomoEffetct true 3"), 0);

    kill_enemy();
    const double last_kill = engine.real_time();
    EXPECT_EQ(manager().gameState, GameState::Completed) << "at once";
    EXPECT_EQ(count("allowSlomoEffetct true 3"), 1);
    EXPECT_FALSE(win_panel()) << "the win waits for the window";
    EXPECT_EQ(engine.prefs().get_int("TotalCash"), 0);

    ASSERT_GT(run_until([&] { return win_panel(); }), 0);
    EXPECT_NEAR(engine.real_time() - last_kill, 3.0, 2 * kFrame) << "3 s of real time, the game clock ran slow";
    EXPECT_NEAR(first("CheckGameStatus")->real, engine.real_time(), 1e-9);
    // The panel found the unlock and the reward already saved when it appeared.
    EXPECT_EQ(count("Complete shown, TotalLevels 2, TotalCash 100"), 1);
    EXPECT_EQ(engine.prefs().get_int("unLockLevels"), 3);
    EXPECT_TRUE(game::GameplayController::next);
    EXPECT_EQ(count("GameComplete"), 1);

    const double shown = engine.time();
    ASSERT_GT(run_until([&] { return active("Canvas/Complete/Next"); }), 0);
    const Call* ad = first("ShowAd true");
    ASSERT_NE(ad, nullptr);
    EXPECT_NEAR(ad->time - shown, 2.0, 2 * kFrame);
    EXPECT_NEAR(engine.time() - shown, 4.0, 2 * kFrame);
    EXPECT_TRUE(active("Canvas/Complete/Home"));
    EXPECT_EQ(count("RewardSoundPlay"), 1);
}

TEST_F(Win, KillsPastTheTargetStartNoSecondWindowAndPayNothingMore) {
    for (int i = 0; i < 3; ++i) kill_enemy();
    ASSERT_GT(run_until([&] { return win_panel(); }), 0);
    engine.create_object("Late", &object("Levels/Level0"))->set_tag("enemy_soldier");
    kill_enemy();
    EXPECT_LT(manager().kills_still_needed(), 0);
    run_for(5);
    EXPECT_EQ(count("allowSlomoEffetct true 3"), 1);
    EXPECT_EQ(count("CheckGameStatus"), 1);
    EXPECT_EQ(engine.prefs().get_int("TotalCash"), 100);
}

// Every health report after the win reports the win again; none may pay again.
TEST_F(Win, RepeatedWinReportsSaveOnce) {
    for (int i = 0; i < 3; ++i) kill_enemy();
    manager().setPlayerHealth(60);
    manager().setPlayerHealth(40);
    run_for(4);
    EXPECT_EQ(started("completed"), 3) << "each report runs the win again";
    EXPECT_EQ(engine.prefs().get_int("TotalCash"), 100);
    EXPECT_EQ(engine.prefs().get_int("TotalLevels"), 2);
}

TEST_F(Win, DyingAfterTheLastKillWinsAtOnceWithoutTheFailedPanel) {
    for (int i = 0; i < 3; ++i) kill_enemy();
    manager().setPlayerHealth(0);
    EXPECT_EQ(manager().gameState, GameState::Completed);
    EXPECT_TRUE(win_panel()) << "before the window ends";
    EXPECT_FALSE(active("Canvas/Failed"));
    EXPECT_EQ(count("GameOverSound"), 0);
    run_for(4);
    EXPECT_EQ(engine.prefs().get_int("TotalCash"), 100);
}

// The window runs on real time, so it can end while the game is paused: the win must survive the pause.
TEST_F(Win, PausingDuringTheWindowKeepsTheWin) {
    for (int i = 0; i < 3; ++i) kill_enemy();
    controller().GamePause();
    run_for(3.5);
    EXPECT_TRUE(win_panel());
    EXPECT_EQ(engine.prefs().get_int("TotalCash"), 100);
    EXPECT_FALSE(active("Canvas/Complete/Next")) << "its steps wait for the game clock";
    EXPECT_EQ(count("ShowAd true"), 1) << "only the pause's own interstitial";

    controller().GamePause();
    EXPECT_EQ(manager().gameState, GameState::Completed);
    run_for(4.1);
    EXPECT_TRUE(active("Canvas/Complete/Next"));
}

TEST_F(Win, ReplayingAWonLevelPaysAgainAndUnlocksNothing) {
    EXPECT_EQ(text("Canvas/Complete/Reward").text, "") << "nothing paid yet";
    for (int i = 0; i < 3; ++i) kill_enemy();
    ASSERT_GT(run_until([&] { return win_panel(); }), 0);
    controller().OnReplayPressed();
    engine.advance(kFrame);
    EXPECT_EQ(engine.scene_index(), 3);
    engine.advance(kFrame);
    EXPECT_EQ(manager().gameState, GameState::Gameplay) << "a fresh manager";

    for (int i = 0; i < 3; ++i) kill_enemy();
    ASSERT_GT(run_until([&] { return win_panel(); }), 0);
    EXPECT_EQ(engine.prefs().get_int("TotalCash"), 200);
    EXPECT_EQ(engine.prefs().get_int("TotalLevels"), 2);
    EXPECT_EQ(engine.prefs().get_int("unLockLevels"), 3);
    EXPECT_EQ(text("Canvas/Complete/Reward").text, "+100 cash") << "the win panel says what the win paid";
}

}  // namespace
}  // namespace mission_test
