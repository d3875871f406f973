// The pause toggle and the pause panel: time scale, game state, an interstitial on every pause, the
// scaled-clock delays standing still, and the aim sensitivity slider.
#include "tests/game/mission_fixture.h"

#include "game/mission/number_text.h"

namespace mission_test {
namespace {

using game::GameState;

// These tests drive the level through GamePause, which acts as a toggle: one call opens the pause
// panel and stops time, the next closes it and lets time run again. The effects are read from the
// engine's clock, the manager's state, the store and a record of calls that the tests count by
// their text. SetUp leaves the level unstarted, so a test can change its options before open()
// builds the level.
class Pause : public MissionTest {
protected:
    void SetUp() override { MissionTest::SetUp(); }
    void open() {
        start_level(0, 1);
        controller().GamePause();
    }
    game::LevelPause& panel() { return *object("Canvas/Pause").get_component<game::LevelPause>(); }
};

TEST_F(Pause, EveryPauseStopsTheClockAndRequestsAnInterstitial) {
    start_level(0, 1);
    // Starting the level may already have requested loads, so the rounds are measured against this
    // number.
    const int loads = count("LoadAd");
    for (int round = 1; round <= 2; ++round) {
        controller().GamePause();
        EXPECT_TRUE(active("Canvas/Pause"));
        EXPECT_EQ(engine.time_scale(), 0);
        EXPECT_EQ(manager().gameState, GameState::Paused);
        EXPECT_EQ(count("ShowAd true"), round);

        controller().GamePause();
        EXPECT_FALSE(active("Canvas/Pause"));
        EXPECT_EQ(engine.time_scale(), 1);
        EXPECT_EQ(manager().gameState, GameState::Gameplay);
        EXPECT_EQ(count("LoadAd"), loads + round);
    }
    // Two rounds of two toggles make four calls, and both pausing and resuming vibrate.
    EXPECT_EQ(engine.device().vibrations(), 4);
}

TEST_F(Pause, TimedStepsStandStillWhilePaused) {
    start_level(0, 1);
    controller().LevelFailed();
    controller().GamePause();
    // Ten seconds would outlast both steps of the failed panel, but at time scale 0 neither comes
    // due.
    run_for(10);
    EXPECT_EQ(count("ShowAd true"), 1) << "the pause's own";
    EXPECT_FALSE(active("Canvas/Failed/Home"));

    controller().GamePause();
    // The failed panel's steps lie about 2 and 4 seconds of game time after the loss. 2.1 seconds
    // passes the interstitial, and the further 2.0 makes 4.1 and passes the buttons.
    run_for(2.1);
    EXPECT_EQ(count("ShowAd true"), 2);
    EXPECT_FALSE(active("Canvas/Failed/Home"));
    run_for(2.0);
    EXPECT_TRUE(active("Canvas/Failed/Home"));
}

TEST_F(Pause, AFreshInstallationStartsAtSensitivityThree) {
    open();
    EXPECT_FLOAT_EQ(engine.prefs().get_float("SensAim"), 3.0f);
    EXPECT_EQ(text("Canvas/Pause/Sens").text, "3.0");
    EXPECT_EQ(count("setSens 3"), 0) << "shown, not applied";
}

TEST_F(Pause, TheSliderStoresShowsAndAppliesTheSensitivity) {
    open();
    object("Canvas/Pause/Slider").get_component<eng::Slider>()->set_value(5.24f);
    EXPECT_FLOAT_EQ(engine.prefs().get_float("SensAim"), 5.24f);
    EXPECT_EQ(text("Canvas/Pause/Sens").text, "5.2");
    EXPECT_EQ(count("setSens 5.24"), 1);

    // Closing and reopening makes the panel fill its text again. The count of setSens staying at 1
    // shows that reopening does not apply the value a second time.
    controller().GamePause();
    controller().GamePause();
    EXPECT_EQ(text("Canvas/Pause/Sens").text, "5.2") << "read back from the store";
    EXPECT_EQ(count("setSens 5.24"), 1);
}

TEST_F(Pause, WithoutALookComponentTheSliderStillStoresAndShows) {
    // This must come before open(), which starts the level the option applies to.
    options.look_component = false;
    open();
    panel().updateSliderValue(7.0f);
    EXPECT_FLOAT_EQ(engine.prefs().get_float("SensAim"), 7.0f);
    EXPECT_EQ(text("Canvas/Pause/Sens").text, "7.0");
}

TEST(SensitivityText, OneDecimalWithHalvesAwayFromZero) {
    struct Case {
        float value;
        const char* shown;
    };
    // 5.25 is exact in binary, so it is a true half: away from zero gives 5.3 where ties to even
    // would give 5.2. 9.96 carries into a second digit before the point, and -0.04 must not show a
    // minus sign.
    const Case cases[] = {{3, "3.0"}, {5.24f, "5.2"}, {5.25f, "5.3"}, {0.05f, "0.1"}, {9.96f, "10.0"}, {-0.04f, "0.0"}};
    for (const auto& c : cases) EXPECT_EQ(game::one_decimal(c.value), c.shown) << c.value;
}

}  // namespace
}  // namespace mission_test
