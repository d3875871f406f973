// The level scene as a file: the small fixture scene loads through the scene loader and its sniper
// level plays headless from start to win, with the scene's own button and slider wiring.
#include "tests/game/mission_fixture.h"

#include "engine/scene/content_loader.h"
#include "engine/scene/file_scenes.h"

namespace mission_test {
namespace {

// Runs the mission on a scene read from disk instead of one assembled in code. SetUp loads the
// fixture's content into the engine and then makes its scenes folder the scene source, so
// start_level takes the level from there. The test then plays through the scene's own buttons and
// slider, which checks the wiring stored in the file along with the game code.
class LevelSceneFile : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        const std::string dir = std::string(SHOOTER_SOURCE_DIR) + "/tests/game/fixtures/mission_level";
        auto problems = eng::load_content(engine, dir);
        // A fatal failure here keeps the test body from running on half-loaded content. The
        // front() is evaluated just when the list is not empty.
        ASSERT_TRUE(problems.empty()) << problems.front();
        engine.set_scene_source(std::make_shared<eng::FileSceneSource>(engine, dir + "/scenes"));
    }
    // Counts everything above plain information, so errors make it true as well as warnings.
    bool warned() {
        for (auto& l : engine.log().lines())
            if (l.level != eng::LogLevel::Info) return true;
        return false;
    }
};

TEST_F(LevelSceneFile, TheSniperLevelPlaysToItsWin) {
    start_level(kSniperLevel, kLevels);
    ASSERT_EQ(engine.scene_name(), "RuinsGame");
    EXPECT_FALSE(warned()) << "fully wired; the absent ad, sound and loadout receivers are skipped quietly";
    // Checks the other levels too: exactly one level object may be active.
    for (int i = 0; i < kLevels; ++i) EXPECT_EQ(active("Levels/Level" + std::to_string(i)), i == kSniperLevel);
    EXPECT_EQ(object("Player").position(), object("Poses/Start2").position());
    EXPECT_EQ(count("enableJoystick off"), 1);
    EXPECT_EQ(speech->queued(), std::vector<std::string>{"Take out the officer"});
    EXPECT_EQ(text("Canvas/EnemiesLeft").text, "1");

    // The same button opens and closes the pause, so it is clicked again below before play goes
    // on; the win's steps need a running clock.
    ASSERT_TRUE(object("Canvas/PauseButton").get_component<eng::Button>()->click());
    EXPECT_EQ(engine.time_scale(), 0);
    object("Canvas/Pause/Slider").get_component<eng::Slider>()->set_value(5.24f);
    EXPECT_EQ(text("Canvas/Pause/Sens").text, "5.2");
    EXPECT_EQ(count("setSens 5.24"), 1);
    ASSERT_TRUE(object("Canvas/PauseButton").get_component<eng::Button>()->click());

    // One kill is enough, as the counter above showed a single enemy left.
    kill_enemy();
    ASSERT_GT(run_until([&] { return active("Canvas/Complete/Next"); }), 0);
    EXPECT_EQ(engine.prefs().get_int("TotalCash"), 25);
    EXPECT_EQ(engine.prefs().get_int("TotalLevels"), kLevels) << "not the highest open level";
    // Asked a second time to cover what was logged during the pause, the kill and the win panel.
    EXPECT_FALSE(warned());

    ASSERT_TRUE(object("Canvas/Complete/Next").get_component<eng::Button>()->click());
    // Level 2 was played, and 2 + 1 is still below the open count, so the selection does not wrap
    // to 0.
    EXPECT_EQ(engine.prefs().get_int("SelectedLevel"), 3);
    EXPECT_TRUE(game::GameplayController::next);
}

}  // namespace
}  // namespace mission_test
