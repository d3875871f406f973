// Losing a level: the health threshold, the forced zero and the manager's rule, losses that come
// straight from elsewhere, the failed panel, and the scripted blasts.
#include "game/combat/damage.h"
#include "game/mission/level_failednew.h"
#include "tests/game/mission_fixture.h"

namespace mission_test {
namespace {

using game::GameState;

using Loss = MissionTest;

// Walks the health down through both limits. At 0.9 the level is lost on the panel only; at 0 and
// below the game state follows as well.
TEST_F(Loss, HealthReports) {
    struct Case {
        const char* what;
        float hit_points;
        bool failed_panel;
        GameState state;
        int loss_sounds;  // each LevelFailed() restarts them
    };
    const Case cases[] = {
        {"half health", 50, false, GameState::Gameplay, 0},
        {"1 hit point", 1.0f, false, GameState::Gameplay, 0},
        {"0.95: the package's death starts, the level goes on", 0.95f, false, GameState::Gameplay, 0},
        {"0.9: at the threshold", 0.9f, true, GameState::Gameplay, 1},
        {"0: threshold, forced zero, then the manager's rule", 0, true, GameState::Failed, 3},
        {"below 0", -5, true, GameState::Failed, 3},
    };
    for (const auto& c : cases) {
        // A fresh scene for each case, since a panel or state left by one loss would hide what the
        // next report does.
        start_level(0, 1);
        // Both logs are emptied after the start, so the counts below come from this one health
        // report.
        eng::audio(engine).log().clear();
        calls.clear();
        manager().setPlayerHealth(c.hit_points);
        EXPECT_EQ(active("Canvas/Failed"), c.failed_panel) << c.what;
        EXPECT_EQ(manager().gameState, c.state) << c.what;
        EXPECT_EQ(started("escaped"), c.loss_sounds) << c.what;
        EXPECT_EQ(count("GameOverSound"), c.loss_sounds) << c.what;
        // The bar shows health as a share of 100 and stops at zero: 50 gives 0.5, and -5 gives 0
        // where the plain quotient would be -0.05.
        EXPECT_FLOAT_EQ(object("Canvas/Health").get_component<eng::Image>()->fill_amount(),
                        std::max(0.0f, c.hit_points / 100)) << c.what;
        EXPECT_TRUE(active("Canvas/Blood")) << c.what;
        EXPECT_EQ(engine.prefs().get_int("TotalCash"), 0) << c.what;
    }
}

// A civilian hit, a trigger volume or a blast fails the level without touching the game state.
TEST_F(Loss, ADirectLossLeavesTheStateAndALaterWinStillCounts) {
    start_level(0, 1);
    // Goes past the health report and the manager, so only the panel changes and later kills are
    // still counted.
    controller().LevelFailed();
    EXPECT_TRUE(active("Canvas/Failed"));
    EXPECT_EQ(manager().gameState, GameState::Gameplay);

    for (int i = 0; i < 3; ++i) kill_enemy();
    EXPECT_EQ(manager().gameState, GameState::Completed);
    // The wait must take some time to pass: run_until returns 0 if the panel is already up and -1
    // if it never comes.
    ASSERT_GT(run_until([&] { return active("Canvas/Complete"); }), 0);
    EXPECT_EQ(engine.prefs().get_int("TotalCash"), 100);
}

// The failed panel says why: the first cause reported stays, and a won level shows none.
TEST_F(Loss, TheFailedPanelSaysWhyTheLevelWasLost) {
    // The helpers below make their objects when called, after start_level has built the scene they
    // belong in.
    auto hit_civilian = [&] {
        eng::Object* body = engine.create_object("Farmer");
        body->set_tag("civilian");
        body->add_component<game::Damage>()->ApplyDamage(10, {0, 0, 1});
    };
    // The gate reacts to what enters it by tag, so the courier needs "levelFailed". The controller
    // is handed over at the time of the call, because each load makes a new one.
    auto gate_reached = [&] {
        auto* gate = engine.create_object("Gate")->add_component<game::levelFailednew>();
        gate->m_GameplayController = &controller();
        eng::Object* courier = engine.create_object("Courier");
        courier->set_tag("levelFailed");
        gate->on_trigger_enter(*courier->add_component<eng::BoxCollider>());
    };
    // The second case checks that a later death does not replace the first reason, and the last
    // that a won level keeps the text empty.
    const struct {
        const char* what;
        std::function<void()> lose;
        const char* says;
    } cases[] = {
        {"killed", [&] { manager().setPlayerHealth(0); }, "You were killed"},
        {"a civilian hit, then killed", [&] { hit_civilian(); manager().setPlayerHealth(0); }, "You hit a civilian"},
        {"the bomber's blast", [&] { controller().level5Enemy_BombBlast(); run_until([&] { return active("Canvas/Failed"); }); }, "The bomb went off"},
        {"the courier at the gate", gate_reached, "The target got away"},
        {"won, then a civilian hit", [&] { for (int i = 0; i < 3; ++i) kill_enemy(); hit_civilian(); }, ""},
    };
    for (const auto& c : cases) {
        start_level(0, 1);
        c.lose();
        // The lookup also finds inactive objects, so the text can be read where the panel stays
        // hidden.
        EXPECT_EQ(text("Canvas/Failed/Reason").text, c.says) << c.what;
    }
}

TEST_F(Loss, TheFailedPanelShowsHalfTheRewardAndPaysNothing) {
    // Half of each level's reward, as text: level 0 pays 100 when won, so its panel shows 50.
    const char* shown[kLevels] = {"50", "125", "12", "0"};
    for (int level = 0; level < kLevels; ++level) {
        start_level(level, kLevels);
        controller().LevelFailed();
        EXPECT_EQ(text("Canvas/Failed/Cash").text, shown[level]) << "reward " << kRewards[level];
    }
    EXPECT_EQ(engine.prefs().get_int("TotalCash"), 0);
}

TEST_F(Loss, TheFailedPanelRequestsAnAdAtTwoSecondsAndShowsItsButtonsAtFour) {
    start_level(0, 1);
    manager().setPlayerHealth(0);
    // The panel opens within the health report itself, so the clock read here is the moment it
    // appeared.
    const double shown = engine.time();
    ASSERT_GT(run_until([&] { return active("Canvas/Failed/Replay"); }), 0);
    // Two frames of slack cover the frame in which a timer starts and the one in which it is
    // noticed.
    EXPECT_NEAR(engine.time() - shown, 4.0, 2 * kFrame);
    ASSERT_EQ(count("ShowAd true"), 1) << "one panel, however often the loss was reported";
    EXPECT_NEAR(first("ShowAd true")->time - shown, 2.0, 2 * kFrame);
    EXPECT_TRUE(active("Canvas/Failed/Home"));
    EXPECT_EQ(count("RewardSoundPlay"), 0);
}

TEST_F(Loss, ScriptedBlastsFailTheLevelOnTheGameClock) {
    struct Case {
        const char* event;
        const char* blast;
        // Seconds of game time, both counted from the event. The loss comes 3 seconds after the
        // blast in each case: 0 to 3, and 4 to 7.
        double blast_at, fail_at;
        const char* animator;
        const char* state;
    };
    const Case cases[] = {
        {"bombblast", "Civilians/Blast", 0, 3, "Civilians/Civilian5", "Die"},
        {"level5Enemy_BombBlast", "Civilians/Blast2", 4, 7, "Civilians/Bomber", "Bomb"},
    };
    for (const auto& c : cases) {
        start_level(0, 1);
        const double fired = engine.time();
        ASSERT_TRUE(controller().call(c.event)) << "as the scene's event calls it";
        // Checked before any frame runs, so the event has to switch the animation itself.
        EXPECT_EQ(object(c.animator).get_component<eng::Animator>()->current_state_name(), c.state) << c.event;
        // For "bombblast" the blast is already visible here, and the wait ends without running a
        // frame.
        run_until([&] { return active(c.blast); });
        EXPECT_NEAR(engine.time() - fired, c.blast_at, 2 * kFrame) << c.event;
        run_until([&] { return active("Canvas/Failed"); });
        EXPECT_NEAR(engine.time() - fired, c.fail_at, 2 * kFrame) << c.event;
        EXPECT_EQ(manager().gameState, GameState::Gameplay) << c.event;
    }
}

TEST_F(Loss, OtherScriptedEvents) {
    start_level(0, 1);
    // The second call must not start the alarm again.
    for (int i = 0; i < 2; ++i) controller().call("RunAllBC");
    EXPECT_EQ(object("Levels/Level0/Enemy0/Body").get_component<eng::Animator>()->current_state_name(), "Run");
    EXPECT_EQ(started("alarm"), 1) << "the alarm runs once";

    // Switches on the hidden reinforcement, which raises the enemies left from 3 to 4; a frame is
    // run before the label is read.
    controller().call("EnableEnemylevel2");
    engine.advance(kFrame);
    EXPECT_EQ(text("Canvas/EnemiesLeft").text, "4");

    controller().call("Escaping");
    EXPECT_EQ(started("escaping"), 1);
    controller().call("updateScoreTxt", 120);
    EXPECT_EQ(text("Canvas/Score").text, "120");
    EXPECT_FALSE(active("Canvas/Failed"));
}

TEST_F(Loss, AWonLevelIsNotLostAfterwards) {
    start_level(0, 1);
    for (int i = 0; i < 3; ++i) kill_enemy();
    // This event would lose a running level 3 seconds later, so the test keeps running before it
    // looks at the panels.
    controller().bombblast();
    run_for(4);
    EXPECT_TRUE(active("Canvas/Complete"));
    EXPECT_FALSE(active("Canvas/Failed"));
    EXPECT_EQ(started("escaped"), 0);
}

}  // namespace
}  // namespace mission_test
