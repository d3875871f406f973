// The pilot given one level: it reaches it through the menu's level selection, and its record of the
// attempt says how the level ended, whichever way it ends.
#include <gtest/gtest.h>

#include <functional>

#include "app/pilot.h"
#include "app/session.h"
#include "fps/player_body.h"
#include "game/combat/damage.h"
#include "game/mission/game_manager.h"
#include "game/mission/gameplay_controller.h"
#include "platform/engine/physics.h"

namespace {

eng::Object* object_in(eng::Engine& e, const char* path) { return e.find_including_inactive(path); }

// Each case gets its own session and pilot. The loop lets the pilot act, then advances the engine
// one frame, while the session's log lines are passed to the pilot as they appear; the record in
// runs() is read once the pilot has finished.
TEST(Pilot, OneLevelIsReachedThroughTheLevelSelectionAndItsEndIsRecorded) {
    using Fault = std::function<void(eng::Engine&)>;
    const struct {
        int level;
        Fault fault;  // done once the level has started; none: the autoplay plays it out
        const char* result;
        const char* cause;
    } cases[] = {
        {1, nullptr, "won", ""},
        {0, [](eng::Engine& e) { e.find_component<fps::PlayerBody>()->apply_damage(1000, nullptr, false); },
         "lost", "player killed"},
        {0,
         [](eng::Engine& e) {
             // Returns after the first tagged object that has a Damage part, so a single civilian
             // is hit.
             for (eng::Object* o : e.find_all_with_tag("civilian"))
                 if (auto* part = o->get_component<game::Damage>()) return part->ApplyDamage(10, {0, 0, 1});
         },
         "lost", "civilian hit"},
        {4,
         [](eng::Engine& e) {
             // The fleeing courier at the gate he must not reach, once it is open.
             object_in(e, "Levels/L4/NorthGate")->get_component<eng::BoxCollider>()->set_enabled(true);
             object_in(e, "Levels/L4/Courier")->set_position(object_in(e, "Levels/L4/NorthGate")->position());
         },
         "lost", "target escaped"},
        {5, [](eng::Engine& e) { e.find_component<game::GameplayController>()->bombblast(); }, "lost", "bomb blast"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " " + c.result + " " + c.cause);
        std::string error;
        auto options = app::parse_options({"--headless", "--autoplay", "--level", std::to_string(c.level)}, error);
        ASSERT_TRUE(options) << error;
        auto session = app::Session::start(*options, error);
        ASSERT_TRUE(session) << error;
        eng::Engine& e = session->engine();
        app::Pilot pilot(e, c.level);
        // The callback holds the pilot by reference, and the pilot is declared after the session
        // and so destroyed before it. It has to be cleared after the loop, or a line logged while
        // the session closes would reach a dead pilot.
        session->on_log = [&](const eng::LogLine& l) { pilot.heard(l); };
        int level_frames = 0;
        // The limit is 7200 frames of 1/60 s, two simulated minutes, menu included; a pilot that
        // gets stuck fails the assertion below instead of hanging the test.
        for (int frame = 0; frame < 60 * 120 && !pilot.finished(); ++frame) {
            pilot.act();
            e.advance(1.0f / 60);
            // Frames count from the moment a run is recorded, so time in the menu does not matter.
            // The counter equals 20 once, a third of a second into the level, and the fault is
            // therefore done a single time; the last test keeps an empty function from being
            // called.
            if (!pilot.runs().empty() && ++level_frames == 20 && c.fault) c.fault(e);
        }
        session->on_log = nullptr;
        ASSERT_TRUE(pilot.finished());
        ASSERT_EQ(pilot.runs().size(), 1u) << "one attempt at the level asked for";
        const app::LevelRun& run = pilot.runs().front();
        EXPECT_EQ(run.level, c.level);
        EXPECT_EQ(run.result, c.result);
        EXPECT_EQ(run.loss_cause, c.cause);
        EXPECT_GT(run.seconds, 0);
        EXPECT_GE(run.shots_fired, run.shots_hit);
        EXPECT_EQ(pilot.complete(), std::string(c.result) == "won");
        // The faults cut a level short before a kill can be expected, so these figures are checked
        // for the level played out.
        if (!c.fault) {
            EXPECT_GT(run.kills, 0);
            EXPECT_GE(run.shots_hit, run.kills) << "every kill took a hit at least";
            EXPECT_FLOAT_EQ(static_cast<float>(run.damage_taken + run.health_left), 100) << "no healing in this level";
            // Winning level 1 must leave TotalLevels at 3, which opens levels 0, 1 and 2.
            EXPECT_EQ(e.prefs().get_int("TotalLevels"), c.level + 2) << "the win unlocked the next level";
        }
    }
}

// The parser accepts 40, and the session starts with it; it is the pilot that finishes with an
// error, within 20 simulated seconds and with no run recorded.
TEST(Pilot, ALevelTheMissionDoesNotHaveIsRefusedWithTheLevelsItHas) {
    std::string error;
    auto options = app::parse_options({"--headless", "--autoplay", "--level", "40"}, error);
    ASSERT_TRUE(options) << error;
    auto session = app::Session::start(*options, error);
    ASSERT_TRUE(session) << error;
    app::Pilot pilot(session->engine(), 40);
    for (int frame = 0; frame < 60 * 20 && !pilot.finished(); ++frame) {
        pilot.act();
        session->engine().advance(1.0f / 60);
    }
    EXPECT_TRUE(pilot.finished());
    EXPECT_EQ(pilot.error(), "--level 40: the mission has 9 levels (0 to 8)");
    EXPECT_TRUE(pilot.runs().empty());
}

}  // namespace
