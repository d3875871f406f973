// Input as a person gives it: clicks only on buttons a finger could press (and none but the
// advertisement's own while it is up), fingers reported frame by frame, keys, the joystick, and
// operation calls with their arguments.
#include "tests/app/driver_fixture.h"

#include <cmath>
#include <functional>

#include "fps/player_input.h"
#include "kits/ads/sandbox_ad_view.h"
#include "platform/engine/ui.h"

namespace driver_test {
namespace {

// Sends one-line JSON commands through the fixture's driver and checks what they did in the engine
// or in the answer. A command changes state the session holds, and a step command then runs the
// frames that let the game see it: held buttons, drags and touches are checked after a step,
// clicks and keys straight after their command. Refusals are matched by a fragment of the error
// text, through error_of or through an "expect_error" inside the command, which then answers ok.
// Commands within a test build on each other, while each test starts on a new session.
TEST_F(DriverTest, ClicksReachOnlyButtonsAFingerCouldPress) {
    const struct {
        const char* name;
        std::function<void(eng::Engine&, eng::Object& button)> setup;
        const char* error;  // nullptr: the click goes through
    } cases[] = {
        {"plain", [](eng::Engine&, eng::Object&) {}, nullptr},
        {"inactive", [](eng::Engine&, eng::Object& b) { b.set_active(false); }, "its object is not active"},
        {"disabled", [](eng::Engine&, eng::Object& b) { b.get_component<eng::Button>()->set_enabled(false); }, "it is disabled"},
        {"not interactable", [](eng::Engine&, eng::Object& b) { b.get_component<eng::Button>()->interactable = false; },
         "it is not interactable"},
        {"locked group", [](eng::Engine&, eng::Object& b) { b.parent()->add_component<eng::CanvasGroup>()->interactable = false; },
         "a canvas group above it"},
        {"advertisement up", [](eng::Engine& e, eng::Object&) { kits::show_sandbox_ad(e, "ad", 5, nullptr); },
         "a full-screen advertisement is up"},
    };
    // The cases share one engine, so each has a panel named after it and its click path names one
    // button. The advertisement case has to stay last: what it shows is still up after the loop
    // and would refuse the clicks of a case placed behind it.
    for (auto& c : cases) {
        eng::Engine& e = engine();
        eng::Object* panel = e.create_object(std::string("Panel ") + c.name);
        eng::Object* button = e.create_object("Button", panel);
        int clicks = 0;
        // The listener refers to this iteration's counter while the button lives on in the engine,
        // so nothing may click this button after the iteration ends.
        button->add_component<eng::Button>()->add_click_listener([&] { ++clicks; });
        // Runs once the button is parented and has its component, because the setups look up the
        // Button and the parent.
        c.setup(e, *button);
        const std::string line = R"({"cmd": "click", "path": ")" + panel->name() + R"(/Button"})";
        if (c.error) EXPECT_NE(error_of(line).find(c.error), std::string::npos) << c.name;
        else result(line);
        // Counting shows that a refused click did not reach the listener and an accepted one
        // reached it exactly once. No frame is stepped, so the click is delivered within the
        // command.
        EXPECT_EQ(clicks, c.error ? 0 : 1) << c.name;
    }
    // Works on the advertisement left up by the last case; the frame after it lets the overlay go
    // before it is looked for.
    result(R"({"cmd": "click", "path": "SandboxAd"})");
    result(R"({"cmd": "step", "frames": 1})");
    EXPECT_FALSE(kits::ad_overlay_showing(engine())) << "its own close button takes the advertisement down";
}

TEST_F(DriverTest, TheDemoLevelsHoldButtonsDriveThePlayersFireJumpAndZoom) {
    result(R"({"cmd": "load", "scene": "RuinsGame"})");
    result(R"({"cmd": "step", "frames": 1})");
    eng::Object* player = engine().find("FPS Player");
    ASSERT_TRUE(player);
    // The autoplay holds fire on its own; without it only the buttons do.
    if (auto* autoplay = player->get_component("FpsAutoplay")) autoplay->set_enabled(false);
    auto* input = player->get_component<fps::PlayerInput>();
    ASSERT_TRUE(input);
    // A press stays down until its release command, across other commands and frames, which is why
    // pressing Fire again is an error.
    result(R"({"cmd": "press", "path": "Canvas/HUD/Fire"})");
    EXPECT_NE(error_of(R"({"cmd": "press", "path": "Canvas/HUD/Fire"})").find("already held"), std::string::npos);
    result(R"({"cmd": "press", "path": "Canvas/HUD/Jump"})");
    result(R"({"cmd": "press", "path": "Canvas/HUD/Zoom"})");
    result(R"({"cmd": "step", "frames": 1})");
    EXPECT_TRUE(input->fire_hold());
    EXPECT_TRUE(input->jump_press());
    EXPECT_TRUE(input->zoom_hold());
    result(R"({"cmd": "release", "path": "Canvas/HUD/Fire"})");
    result(R"({"cmd": "release", "path": "Canvas/HUD/Jump"})");
    result(R"({"cmd": "release", "path": "Canvas/HUD/Zoom"})");
    result(R"({"cmd": "step", "frames": 1})");
    EXPECT_FALSE(input->fire_hold());
    EXPECT_FALSE(input->jump_press());
    EXPECT_FALSE(input->zoom_hold());
    EXPECT_NE(error_of(R"({"cmd": "release", "path": "Canvas/HUD/Fire"})").find("not held"), std::string::npos);
}

// A person turns the view by dragging on the level's touch pad: the drag link hands it to the look.
TEST_F(DriverTest, TheLevelsTouchPadTurnsTheView) {
    result(R"({"cmd": "load", "scene": "RuinsGame"})");
    result(R"({"cmd": "step", "frames": 1})");
    eng::Object* player = engine().find("FPS Player");
    eng::Object* camera = engine().find("FPS Camera");
    ASSERT_TRUE(player && camera);
    if (auto* autoplay = player->get_component("FpsAutoplay")) autoplay->set_enabled(false);
    // The turn may be on the player or on the camera, so the sum of both yaws is compared.
    const float yaw_before = player->euler_angles().y + camera->euler_angles().y;
    result(R"({"cmd": "touchpad", "delta": [40, 0]})");
    // The drag is let go only after these frames, so the look has them to act on it.
    result(R"({"cmd": "step", "frames": 20})");
    result(R"({"cmd": "touchpad", "release": true})");
    result(R"({"cmd": "step", "frames": 1})");
    const float yaw_after = player->euler_angles().y + camera->euler_angles().y;
    // The remainder folds the difference into -180 to 180, so passing through 0 does not count as
    // a big turn: from 359 to 2 the difference is -357, which becomes 3. A turn either way passes
    // if it is over 5 degrees.
    EXPECT_GT(std::abs(std::remainder(yaw_after - yaw_before, 360.0f)), 5.0f);
}

TEST_F(DriverTest, FingersAreReportedFrameByFrame) {
    using P = eng::TouchPhase;
    const struct {
        const char* line;  // sent before the frame
        std::vector<std::pair<int, P>> seen;  // the touches that frame reports
    } frames[] = {
        {R"({"cmd": "touch", "finger": 1, "phase": "began", "position": [10, 10]})", {{1, P::Began}}},
        {nullptr, {{1, P::Stationary}}},
        {R"({"cmd": "touch", "finger": 2, "phase": "began", "position": [50, 50]})", {{1, P::Stationary}, {2, P::Began}}},
        {R"({"cmd": "touch", "finger": 1, "phase": "moved", "position": [15, 12]})", {{1, P::Moved}, {2, P::Stationary}}},
        {R"({"cmd": "touch", "finger": 1, "phase": "ended", "position": [15, 12]})", {{1, P::Ended}, {2, P::Stationary}}},
        {R"({"cmd": "touch", "finger": 2, "phase": "canceled", "position": [50, 50]})", {{2, P::Canceled}}},
        {nullptr, {}},
    };
    // Rows depend on the ones before, since a finger stays down between them: finger 1 begins in
    // the first row and is Stationary in the second, where nothing is sent. An ended or canceled
    // touch is reported for that one frame; finger 1 ends in the fifth row and is missing from the
    // sixth.
    for (auto& f : frames) {
        if (f.line) result(f.line);
        result(R"({"cmd": "step", "frames": 1})");
        std::vector<std::pair<int, P>> seen;
        for (auto& t : engine().input().touches()) seen.emplace_back(t.id, t.phase);
        // Comparing whole vectors also fixes the order of the touches and rules out extra ones.
        EXPECT_EQ(seen, f.seen) << (f.line ? f.line : "(no touch command)");
    }
    result(R"({"cmd": "touch", "finger": 3, "phase": "began", "position": [0, 0]})");
    // The finger went down at [0, 0], so moving to [4, -3] gives a delta of [4, -3]. The command's
    // own answer reports it, with no step in between.
    result(R"({"cmd": "touch", "finger": 3, "phase": "moved", "position": [4, -3], "expect": [{"finger": 3, "delta": [4, -3]}]})");
    EXPECT_NE(error_of(R"({"cmd": "touch", "finger": 3, "phase": "began", "position": [0, 0]})").find("already down"),
              std::string::npos);
    EXPECT_NE(error_of(R"({"cmd": "touch", "finger": 9, "phase": "moved", "position": [0, 0]})").find("not down"),
              std::string::npos);
}

TEST_F(DriverTest, KeysPadsAndCallsReachTheGame) {
    load_level();
    result(R"({"cmd": "key", "key": "W"})");
    // Sent as "W" and asked for as "w": the case of the key does not matter, and leaving out
    // "held" means pressed.
    EXPECT_TRUE(engine().input().key_held("w"));
    result(R"({"cmd": "key", "key": "w", "held": false})");
    EXPECT_FALSE(engine().input().key_held("w"));

    // These run in order, as the field line reads the 40 set by the call before it and the clocks
    // show the pause made just above. A joystick axis is held to -1 to 1, so -2 becomes -1 while
    // 0.5 stays, and a release puts both axes back to 0.
    const char* lines[] = {
        R"({"cmd": "joystick", "axes": [0.5, -2], "expect": {"axes": [0.5, -1], "dragged": true}})",
        R"({"cmd": "joystick", "path": "Canvas/Joystick", "release": true, "expect": {"axes": [0, 0], "dragged": false}})",
        R"({"cmd": "call", "path": "Manager", "op": "setPlayerHealth", "arg": 40})",
        R"({"cmd": "field", "path": "Manager", "component": "GameManager", "field": "playerHealth", "expect": 40})",
        R"({"cmd": "call", "path": "Controller", "op": "updateScoreTxt", "arg": 1.5, "expect_error": "must be a whole number"})",
        R"({"cmd": "call", "path": "Controller", "op": "GamePause"})",
        R"({"cmd": "clocks", "expect": {"time_scale": 0}})",
    };
    for (const char* line : lines) result(line);
    // The level file has no touch pad to drag, unlike the RuinsGame scene used above.
    EXPECT_NE(error_of(R"({"cmd": "touchpad", "delta": [1, 1]})").find("no active TouchPad"), std::string::npos);
}

}  // namespace
}  // namespace driver_test
