// The level designer's trigger and timer components: the escape volume and its 25-second window, the
// trigger that arms another, the self-removing object, the keyboard slow motion, the older level-complete
// buttons, the scripted-event volume, and what each does with an entrant or a reference it cannot use.
#include <cmath>

#include "engine/register_components.h"
#include "game/mission/destroyed_timer.h"
#include "game/mission/edge_climb_trigger_activate.h"
#include "game/mission/level_event_trigger.h"
#include "game/mission/level_failednew.h"
#include "game/mission/register.h"
#include "game/mission/scriptlevelcomplete.h"
#include "game/mission/time_manager.h"
#include "platform/engine/physics.h"
#include "tests/game/mission_fixture.h"

namespace mission_test {
namespace {

using Triggers = MissionTest;

// An object of the level with this tag and a collider to enter volumes with.
eng::Collider& entrant(eng::Engine& e, const std::string& tag, const std::string& name = "Runner") {
    eng::Object* o = e.create_object(name);
    o->set_tag(tag);
    return *o->add_component<eng::SphereCollider>();
}

// The volume gets no collider here, because most tests call on_trigger_enter themselves. The
// controller may be null, which is how the unset reference is tested.
game::levelFailednew& escape_volume(eng::Engine& e, game::GameplayController* controller) {
    auto* v = e.create_object("Exit")->add_component<game::levelFailednew>();
    v->m_GameplayController = controller;
    return *v;
}

TEST_F(Triggers, AnEscapeVolumeFailsTheLevelOnceInAnyTwentyFiveSeconds) {
    struct Arrival {
        double at;        // seconds of game time after the first
        const char* tag;  // of the entering object
        int losses;       // failed-level reports so far
        int warnings;     // escape warnings so far
    };
    // Rows must be in order of time, since the loop can only move the clock forward. Both counts
    // are running totals. The loss at 0 closes the window until 25, so the arrival at 10 adds
    // nothing and the one at 30 makes the second loss.
    const Arrival arrivals[] = {
        {0, "levelFailed", 1, 0},
        {10, "levelFailed", 1, 0},    // inside the window: not reported again
        {12, "objectEscaping", 1, 1}, // the warning plays and fails nothing
        {15, "Untagged", 1, 1},       // soldiers and props walk through: nothing
        {30, "levelFailed", 2, 1},    // the window closed at 25 seconds
        {31, "objectEscaping", 2, 2},
    };
    start_level(0, 1);
    auto& volume = escape_volume(engine, &controller());
    engine.advance(kFrame);
    // Arrival times are relative to this moment, and the audio log is emptied with it so that
    // sounds from the level's start are not counted.
    const double start = engine.time();
    eng::audio(engine).log().clear();
    for (const Arrival& a : arrivals) {
        while (engine.time() - start < a.at) engine.advance(kFrame);
        // Called directly instead of through physics, so each entry falls on a known frame.
        volume.on_trigger_enter(entrant(engine, a.tag));
        EXPECT_EQ(started("escaped"), a.losses) << "arrival at " << a.at;
        EXPECT_EQ(started("escaping"), a.warnings) << "arrival at " << a.at;
    }
    EXPECT_TRUE(active("Canvas/Failed"));
}

// Covers the path the direct calls skip: the physics step itself has to notice the overlap and
// call the volume.
TEST_F(Triggers, AFleeingTargetCarriedByPhysicsFailsTheLevel) {
    start_level(0, 1);
    auto& volume = escape_volume(engine, &controller());
    auto* box = volume.object().add_component<eng::BoxCollider>();
    box->is_trigger = true;
    box->size = {4, 2, 4};
    volume.object().set_position({0, 1, 30});
    // What a runner carries: a kinematic body with a trigger, tagged for the volume.
    eng::Collider& sensor = entrant(engine, "levelFailed", "Courier");
    sensor.is_trigger = true;
    auto* body = sensor.object().add_component<eng::RigidBody>();
    // A kinematic body is not moved by forces, so the test alone decides its path by setting the
    // position.
    body->is_kinematic = true;
    body->use_gravity = false;
    sensor.object().set_position({0, 1, 20});
    // At 0.1 per frame the runner goes from z 20 to the volume's centre at z 30 in 100 frames. The
    // limit of 300 would carry it to z 50, well past the volume, so a missed entry ends the loop
    // instead of hanging it.
    for (int i = 0; i < 300 && !active("Canvas/Failed"); ++i) {
        sensor.object().set_position(sensor.object().position() + eng::Vec3{0, 0, 0.1f});
        engine.advance(kFrame);
    }
    EXPECT_TRUE(active("Canvas/Failed"));
    EXPECT_TRUE(engine.log().contains("LevelFailed"));
}

TEST_F(Triggers, AnEscapeVolumeWithoutAControllerSaysSoOnceAndFailsNothing) {
    start_level(0, 1);
    auto& volume = escape_volume(engine, nullptr);
    engine.advance(kFrame);
    volume.on_trigger_enter(entrant(engine, "levelFailed"));
    // The second entry uses the other tag, so the single warning is shared by both kinds of
    // entrant.
    volume.on_trigger_enter(entrant(engine, "objectEscaping"));
    EXPECT_FALSE(active("Canvas/Failed"));
    int warnings = 0;
    // Matches on the text, because other lines may be in the log as well.
    for (const auto& line : engine.log().lines())
        if (line.text.find("m_GameplayController is not set") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
}

TEST_F(Triggers, AnEventVolumeRunsItsSceneCallsForItsEntrantOnce) {
    start_level(0, 1);
    auto* volume = engine.create_object("BombSite")->add_component<game::LevelEventTrigger>();
    volume->entrantTag = "Bomber";
    eng::Binding blast;
    // The binding names its component and operation as strings, so a renamed operation would show
    // up here when the test runs and not at compile time.
    blast.target = &object("Controller");
    blast.component = "GameplayController";
    blast.operation = "bombblast";
    volume->events = {blast};
    engine.advance(kFrame);
    volume->on_trigger_enter(entrant(engine, "Player"));
    EXPECT_FALSE(active("Civilians/Blast")) << "only the tagged entrant fires it";
    volume->on_trigger_enter(entrant(engine, "Bomber"));
    // A repeat by a matching entrant, which the volume has to ignore after its first firing.
    volume->on_trigger_enter(entrant(engine, "Bomber"));
    EXPECT_TRUE(active("Civilians/Blast"));
    // The blast goes on to fail the level, and the "escaped" sound of that failure is what the
    // next check counts: two blasts would have started it twice.
    ASSERT_GT(run_until([&] { return active("Canvas/Failed"); }, 5), 0);
    EXPECT_EQ(started("escaped"), 1) << "the second entry did not blast again";
}

TEST_F(Triggers, ScriptlevelcompleteButtons) {
    struct Case {
        const char* what;
        int total, selected;
        bool home;  // OnHomePressed, else Continue
        int want_total, want_unlock, want_selected;
        const char* scene;
    };
    // Continue takes selected + 1 and goes to 0 when that reaches the open count: with 3 open, 1
    // gives 2 and 2 gives 0. Home unlocks when total - selected is 1, storing total + 1 and total
    // + 2, so 2 and 1 give 3 and 4. Unlike save_win it has no cap at the level count, hence 5 from
    // 4. At the largest int the sums stay there, and continuing from it gives 0.
    const Case cases[] = {
        {"continue to the next open level", 3, 1, false, 3, 0, 2, "RuinsGame"},
        {"continue from the last open level wraps", 3, 2, false, 3, 0, 0, "RuinsGame"},
        {"continue with nothing open plays the first", 0, 0, false, 0, 0, 0, "RuinsGame"},
        {"home after the highest open level opens the next", 2, 1, true, 3, 4, 1, "MainMenu"},
        {"home past the mission's four levels is not held back", 4, 3, true, 5, 6, 3, "MainMenu"},
        {"home after an older level opens nothing", 3, 0, true, 3, 0, 0, "MainMenu"},
        {"home on a store at the top of the range stays in range", 2147483647, 2147483646, true, 2147483647,
         2147483647, 2147483646, "MainMenu"},
        {"continue on a store at the top of the range stays in range", 5, 2147483647, false, 5, 0, 0, "RuinsGame"},
    };
    for (const Case& c : cases) {
        // The previous case left another scene loaded, so each one starts the level afresh. The
        // keys are written after this call so that the case's values are the ones the buttons
        // read.
        start_level(0, 1);
        engine.prefs().set_int("TotalLevels", c.total);
        engine.prefs().set_int("SelectedLevel", c.selected);
        // No unlocking case expects 0, so a 0 afterwards means the key was left alone.
        engine.prefs().set_int("unLockLevels", 0);
        // An arbitrary balance that must come through unchanged, as these buttons pay no reward.
        engine.prefs().set_int("TotalCash", 7);
        // The flag is static and outlives the scene, so a value left by an earlier case would
        // spoil the check.
        game::GameplayController::next = false;
        auto* buttons = engine.create_object("OldButtons")->add_component<game::Scriptlevelcomplete>();
        if (c.home) buttons->OnHomePressed();
        else buttons->Continue();
        EXPECT_EQ(engine.prefs().get_int("TotalLevels"), c.want_total) << c.what;
        EXPECT_EQ(engine.prefs().get_int("unLockLevels"), c.want_unlock) << c.what;
        EXPECT_EQ(engine.prefs().get_int("SelectedLevel"), c.want_selected) << c.what;
        EXPECT_EQ(engine.prefs().get_int("TotalCash"), 7) << c.what << ": no reward";
        EXPECT_EQ(game::GameplayController::next, c.home) << c.what;
        // The buttons request the scene, and the frame advanced here lets the change take place
        // before the name is read.
        engine.advance(kFrame);
        EXPECT_EQ(engine.scene_name(), c.scene) << c.what;
    }
}

// The components below need no level around them.
class Timers : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 50;
    void SetUp() override {
        eng::register_engine_components();
        game::register_mission_components();
    }
    // Rounds to a whole number of frames, so 2.1 seconds is 105 frames. Plain truncation could
    // lose a frame when the float quotient falls just below the whole number.
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) engine.advance(kFrame);
    }
    eng::Engine engine;
};

TEST_F(Timers, AnObjectRemovesItselfAfterItsTimeOfGameTime) {
    struct Case {
        float seconds;
        float gone_after;  // -1: at once, with a log line
    };
    // Two ordinary times and two that cannot be waited for. Not-a-number and a negative time must
    // remove the object at once, not leave it standing for good.
    for (const Case c : {Case{2.0f, 2.0f}, Case{0.5f, 0.5f}, Case{NAN, -1}, Case{-3, -1}}) {
        eng::Engine e;
        // The reference tests false once its object is gone, so it can still be asked after the
        // removal, when a raw pointer would dangle.
        eng::Ref<eng::Object> flare = e.create_object("Flare");
        flare->add_component<game::destroyedTimer>()->_timeToDestroy = c.seconds;
        e.advance(kFrame);
        // Ends the case early: with an unusable time there is no waiting to measure, just the
        // removal and its log line.
        if (c.gone_after < 0) {
            e.advance(kFrame);
            EXPECT_FALSE(flare) << c.seconds;
            EXPECT_FALSE(e.log().lines().empty());
            continue;
        }
        // For 2 seconds this is 100 frames. With the frame already advanced, the object is checked
        // after 99 and must still be there; four more bring it to 103, by when it must be gone.
        // The margin allows for the frame on which the countdown starts.
        const int frames = static_cast<int>(std::lround(c.gone_after / kFrame));
        for (int i = 0; i < frames - 2; ++i) e.advance(kFrame);
        EXPECT_TRUE(flare) << c.seconds;
        for (int i = 0; i < 4; ++i) e.advance(kFrame);
        EXPECT_FALSE(flare) << c.seconds;
    }
}

// The component keeps its default time here. Ten seconds at scale 0 must use up none of it, and
// 2.1 seconds after the resume must be enough for all of it.
TEST_F(Timers, APausedGameKeepsTheObject) {
    eng::Ref<eng::Object> flare = engine.create_object("Flare");
    flare->add_component<game::destroyedTimer>();
    engine.advance(kFrame);
    engine.set_time_scale(0);
    run(10);
    EXPECT_TRUE(flare);
    engine.set_time_scale(1);
    run(2.1f);
    EXPECT_FALSE(flare);
}

TEST_F(Timers, AnArmingTriggerEnablesItsTargetForGood) {
    eng::Object* gate = engine.create_object("Gate");
    auto* armed = gate->add_component<eng::BoxCollider>();
    armed->set_enabled(false);
    auto* arm = engine.create_object("Arm")->add_component<game::EdgeClimbTriggerActivate>();
    arm->triggerToActivate = armed;
    auto* other = engine.create_object("Anything")->add_component<eng::SphereCollider>();
    engine.advance(kFrame);
    arm->on_trigger_enter(*other);  // any entrant, tagged or not
    EXPECT_TRUE(armed->enabled());
    // A second entry must not switch the collider off again: the trigger enables and does not
    // toggle.
    arm->on_trigger_enter(*other);
    EXPECT_TRUE(armed->enabled());

    // With no target set, entering has to end in a log line and not in the use of a null
    // reference.
    auto* unset = engine.create_object("Unset")->add_component<game::EdgeClimbTriggerActivate>();
    engine.advance(kFrame);
    unset->on_trigger_enter(*other);
    EXPECT_TRUE(engine.log().lines().back().text.find("triggerToActivate is not set") != std::string::npos);
}

TEST_F(Timers, SpaceHeldSlowsTheGameAndLettingGoLiftsItBackOverOneAndAHalfSeconds) {
    auto* tm = engine.create_object("Time")->add_component<game::TimeManager>();
    engine.advance(kFrame);
    engine.input().set_key("space", true);
    engine.advance(kFrame);
    // Holding the key sets the scale to 0.25 and shortens the physics step as well, to 0.005, a
    // quarter of the 0.02 second frame used here.
    EXPECT_FLOAT_EQ(engine.time_scale(), 0.25f);
    EXPECT_FLOAT_EQ(engine.fixed_step(), 0.005f);
    engine.input().set_key("space", false);
    // The scale climbs by 0.5 a second, or 0.01 a frame, so the 0.75 from 0.25 to 1 takes 75
    // frames, which is 1.5 seconds. The limit of 1000 stops the loop if the scale never rises.
    int frames = 0;
    while (engine.time_scale() < 1 && frames < 1000) {
        engine.advance(kFrame);
        ++frames;
    }
    EXPECT_NEAR(frames * kFrame, 1.5, 2 * kFrame);
    EXPECT_FLOAT_EQ(engine.fixed_step(), 0.005f) << "letting go leaves the physics step as it was";
    EXPECT_FLOAT_EQ(engine.time_scale(), 1);

    // A pause screen's time scale of 0 is lifted the same way: the reason it stays out of such scenes.
    engine.set_time_scale(0);
    // One second at 0.5 a second gives 0.5. The climb has to use unscaled time, because game time
    // stands still at scale 0 and could not lift it.
    run(1.0f);
    EXPECT_NEAR(engine.time_scale(), 0.5f, 0.03f);

    // Lengths and factors the engine could not take do not reach it.
    engine.log().clear();
    // The climb is spread over this length, and zero leaves nothing to divide by. The scale is
    // expected to go straight to 1 within a frame.
    tm->slowdownLength = 0;
    engine.set_time_scale(0.1f);
    engine.advance(kFrame);
    EXPECT_FLOAT_EQ(engine.time_scale(), 1);
    // A factor of 0 is a valid time scale and is applied, but a physics step scaled by it would be
    // zero.
    tm->slowdownFactor = 0;
    engine.input().set_key("space", true);
    engine.advance(kFrame);
    EXPECT_FLOAT_EQ(engine.time_scale(), 0);
    // The empty log is the evidence that neither setting led to a complaint. The front() in the
    // message is evaluated just on failure, when there is a line to show.
    EXPECT_TRUE(engine.log().lines().empty()) << engine.log().lines().front().text;
}

}  // namespace
}  // namespace mission_test
