// The input component: the per-frame movement from the joystick and the buttons, the touch-control
// operations, and the slow-motion window with bullet time.
#include <functional>
#include <limits>

#include "tests/fps/fps_fixture.h"

namespace {

using namespace fps_test;

// Tests push input through the joystick, the keyboard or the component's own methods, step the
// engine with frame(), and then read the flags back. The slow-motion tests also move the real
// clock by hand, so that a window of seconds can end within a few frames.
class InputTest : public FpsTest {};

TEST_F(InputTest, JoystickPastTheDeadZoneIsRescaledAndFarDeflectionSprints) {
    Rig r = rig();
    struct Case {
        const char* what;
        float h, v;
        const char* key;  // a held movement key, or nullptr
        float move_x, move_y;
        bool sprint;
    };
    // With a dead zone of 0.25 the deflection is rescaled as (length - 0.25) / 0.75, so half up
    // gives 0.25 / 0.75 = 0.33, while (0.1, 0.2) has length 0.22 and counts as rest. The diagonal
    // has length 1 and passes unchanged. Key and stick add to 1.33: the sum is not clamped, and it
    // does not start a sprint, which the stick alone starts between 0.5 and 0.75 of vertical
    // deflection.
    const Case cases[] = {
        {"centred", 0, 0, nullptr, 0, 0, false},
        {"inside the dead zone", 0.1f, 0.2f, nullptr, 0, 0, false},
        {"half up", 0, 0.5f, nullptr, 0, 0.25f / 0.75f, false},
        {"full up", 0, 1, nullptr, 0, 1, true},
        {"three quarters down sprints", 0, -0.75f, nullptr, 0, -0.5f / 0.75f, true},
        {"diagonal keeps its direction", 0.6f, 0.8f, nullptr, 0.6f, 0.8f, true},
        {"sideways never sprints", 1, 0, nullptr, 1, 0, false},
        {"key and stick add up", 0, 0.5f, "w", 0, 1 + 0.25f / 0.75f, false},
        {"left key", 0, 0, "a", -1, 0, false},
    };
    for (const Case& c : cases) {
        r.joystick->set_axes(c.h, c.v);
        if (c.key) engine.input().set_key(c.key, true);
        frame();
        // Released before the checks so that the key does not leak into the next case; move()
        // still holds what the last frame worked out.
        if (c.key) engine.input().set_key(c.key, false);
        EXPECT_NEAR(r.input->move().x, c.move_x, 1e-4f) << c.what;
        EXPECT_NEAR(r.input->move().y, c.move_y, 1e-4f) << c.what;
        EXPECT_EQ(r.input->sprint_hold(), c.sprint) << c.what;
    }
}

TEST_F(InputTest, ADeadZoneOfZeroOrNotANumberLeavesTheCentredStickAtRestAndKeysWorking) {
    Rig r = rig();
    for (float zone : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        r.input->dead_zone = zone;
        // A centred stick has length 0, so a rescale dividing by that length would yield 0 / 0,
        // which is NaN, and the exact comparison below would fail.
        r.joystick->set_axes(0, 0);
        frame();
        EXPECT_EQ(r.input->move(), eng::Vec2(0, 0)) << zone;
        engine.input().set_key("w", true);
        frame();
        engine.input().set_key("w", false);
        EXPECT_EQ(r.input->move(), eng::Vec2(0, 1)) << "keys move the player, dead zone " << zone;
        r.joystick->set_axes(0, 0.5f);
        frame();
        EXPECT_NEAR(r.input->move().y, 0.5f, 1e-4f) << "no dead zone passes the stick through, " << zone;
    }
}

TEST_F(InputTest, ASwitchedOffJoystickGivesNoMovement) {
    Rig r = rig();
    r.input->enableJoystick(false);
    EXPECT_FALSE(r.joystick->activated);
    EXPECT_FALSE(r.joystick->enabled());
    // Deflected after the switch-off, so a stick value arriving while the joystick is off must be
    // dropped too.
    r.joystick->set_axes(0, 1);
    frame();
    EXPECT_EQ(r.input->move(), eng::Vec2(0, 0));
    EXPECT_FALSE(r.input->sprint_hold());
    r.input->enableJoystick(true);
    r.joystick->set_axes(0, 1);
    frame();
    EXPECT_EQ(r.input->move(), eng::Vec2(0, 1));
}

TEST_F(InputTest, ZoomHoldFlipsOnEveryCallWhateverTheValue) {
    Rig r = rig();
    struct Case {
        std::vector<bool> calls;
        bool zoomed;
    };
    // Only the number of calls matters: an odd number flips the state and an even number restores
    // it, so {false} flips as well as {true}.
    const Case cases[] = {{{true}, true}, {{true, false}, false}, {{false}, true}, {{true, true, true}, true}};
    for (const Case& c : cases) {
        // The state carries over from case to case, so each case is compared with its own starting
        // value, and the zoomed column means "changed".
        const bool before = r.input->zoom_hold();
        for (bool v : c.calls) r.input->Zoom_UI(v);
        EXPECT_EQ(r.input->zoom_hold() != before, c.zoomed) << c.calls.size() << " calls";
    }
}

TEST_F(InputTest, ButtonsReachTheFlagsAFrameLater) {
    Rig r = rig();
    r.input->Fire_UI(true);
    r.input->jump_UI(true);
    // The call alone leaves the flag untouched; the next frame copies it over.
    EXPECT_FALSE(r.input->fire_hold());
    frame();
    EXPECT_TRUE(r.input->fire_hold());
    EXPECT_TRUE(r.input->jump_press());
    r.input->Fire_UI(false);
    frame();
    EXPECT_FALSE(r.input->fire_hold());
}

TEST_F(InputTest, WithoutAPlayerBodyFireIsDropped) {
    // Built without rig(), so the component runs its frame with none of the player's other parts
    // around it.
    auto* input = engine.create_object("input")->add_component<fps::PlayerInput>();
    input->Fire_UI(true);
    frame();
    EXPECT_FALSE(input->fire_hold());
}

// The last kill's window: 3 s of real time, CheckGameStatus once at its end, bullet time meanwhile.
TEST_F(InputTest, SlowMotionWindowEndsOnTheRealClockAndChecksTheGameOnce) {
    Rig r = rig();
    StatusRecorder* game = status();
    r.input->allowSlomoEffetct(true, 3.0f);
    EXPECT_TRUE(r.bullet_time->requested());
    frames(60);
    EXPECT_NEAR(engine.time_scale(), r.bullet_time->speed, 1e-4f);
    // The 60 frames took 1 s of real time, so this reaches 2.9 s of the 3 s window, and the 0.2 s
    // step below goes past the end at 3.1 s.
    engine.advance_real_clock(1.9);
    frame();
    EXPECT_EQ(game->checks, 0);
    engine.advance_real_clock(0.2);
    frame();
    EXPECT_EQ(game->checks, 1);
    EXPECT_FALSE(r.bullet_time->requested());
    // Long enough for the time scale to climb back to 1 and for a repeated check to show up in the
    // count.
    frames(120);
    EXPECT_EQ(game->checks, 1);
    EXPECT_FLOAT_EQ(engine.time_scale(), 1.0f);
}

TEST_F(InputTest, ThePauseOwnsATimeScaleOfZeroWhileTheWindowRunsOut) {
    Rig r = rig();
    StatusRecorder* game = status();
    r.input->allowSlomoEffetct(true, 3.0f);
    frames(10);
    engine.set_time_scale(0);  // the pause screen
    // At a time scale of 0 game time stands still, so only a window measured on the real clock can
    // end here.
    engine.advance_real_clock(3.5);
    frames(30);
    EXPECT_EQ(game->checks, 1) << "the window ends while paused";
    EXPECT_EQ(engine.time_scale(), 0.0f) << "bullet time does not unpause the game";
    engine.set_time_scale(1);  // resumed
    frames(30);
    EXPECT_EQ(engine.time_scale(), 1.0f);
}

TEST_F(InputTest, SlowMotionWithATimeThatIsNotFiniteIsRefused) {
    Rig r = rig();
    // A window of infinite length would never end, so the whole request is refused: neither the
    // window nor bullet time starts.
    r.input->allowSlomoEffetct(true, std::numeric_limits<float>::infinity());
    EXPECT_FALSE(r.input->slow_motion_running());
    EXPECT_FALSE(r.bullet_time->requested());
    EXPECT_TRUE(logged("not finite"));
}

}  // namespace
