// Presentation extras and scene markers: the touch-swung camera, the spinners, the touch pad's link to
// the look, the weather row, the teleport pads, the scene loader, the compatibility switch, the quit
// button and the analytics event names.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/register_components.h"
#include "game/extras/analytics_events.h"
#include "game/extras/drag_handeler.h"
#include "game/extras/quit_button.h"
#include "game/extras/register.h"
#include "game/extras/rotate_camera_on_touch.h"
#include "game/extras/rotators.h"
#include "game/extras/scene_loader.h"
#include "game/extras/teleport_pad.h"
#include "game/extras/ui_compatibility_switch.h"
#include "game/extras/weather_debug_buttons.h"
#include "platform/engine/all.h"
#include "platform/engine/physics.h"
#include "platform/touch_input.h"

namespace {

// Fifty such frames make exactly one second, which the spinner test counts on.
constexpr float kFrame = 1.0f / 50;

class Extras : public ::testing::Test {
protected:
    void SetUp() override {
        eng::register_engine_components();
        game::register_extras_components();
        // The width sets the scale of the swing: 500 of 1000 pixels give 90 degrees, so one pixel
        // is worth 0.18 degrees.
        engine.input().set_screen_size({1000, 600});
    }
    // Places a single finger and runs one frame, so each call is one step of a gesture. The height
    // stays at 300, which leaves horizontal movement as the only thing that varies.
    void touch(eng::TouchPhase phase, float x) {
        engine.input().set_touches({eng::Touch{0, phase, {x, 300}, {}}});
        engine.advance(kFrame);
    }
    // Matches a part of any line, so a test can name the message without the text around it.
    bool logged(const std::string& part) const {
        for (const auto& line : engine.log().lines())
            if (line.text.find(part) != std::string::npos) return true;
        return false;
    }
    // Folds the heading into the range above -180 up to 180, so that a left turn reads as
    // negative: 315 becomes -45, while 180 stays 180.
    static float yaw(const eng::Object& o) {
        const float y = o.euler_angles().y;
        return y > 180 ? y - 360 : y;
    }
    eng::Engine engine;
};

// ---------------------------------------------------------------- the touch camera

TEST_F(Extras, TheCameraFacesItsTargetAndSwingsWithTheFinger) {
    eng::Object* target = engine.create_object("Target");
    target->set_position({10, 0, 0});  // 90 degrees to the right
    eng::Object* cam = engine.create_object("ShowCamera");
    auto* swing = cam->add_component<game::RotateCameraOnTouch>();
    swing->lookAtTarget = target;
    engine.advance(kFrame);
    // An unrotated object faces along z, so a target straight out on the x axis needs a heading of
    // 90.
    EXPECT_NEAR(yaw(*cam), 90, 0.1f);

    // A touch that begins and never moves leaves it facing the target.
    touch(eng::TouchPhase::Began, 100);
    touch(eng::TouchPhase::Stationary, 100);
    EXPECT_NEAR(yaw(*cam), 90, 0.1f);
    EXPECT_FLOAT_EQ(swing->swing(), 0);
    touch(eng::TouchPhase::Ended, 100);

    // Two half-screen swipes to the right add up to 180 degrees; the swing shows only while moving.
    touch(eng::TouchPhase::Began, 200);
    // From 200 to 700 is half the screen width, hence 90 degrees.
    touch(eng::TouchPhase::Moved, 700);
    EXPECT_NEAR(swing->swing(), 90, 1e-3f);
    // While the finger moves, the swing replaces the facing and is not added to it: the 90 towards
    // the target plus the swing of 90 would read 180 here.
    EXPECT_NEAR(yaw(*cam), 90, 0.1f) << "a pure turn of 90 about the vertical";
    touch(eng::TouchPhase::Ended, 700);
    // The new touch begins at 100 although the last one ended at 700. That jump of -600 must not
    // count; only the 500 pixels moved afterwards join the 90 already stored.
    touch(eng::TouchPhase::Began, 100);
    touch(eng::TouchPhase::Moved, 600);
    EXPECT_NEAR(swing->swing(), 180, 1e-3f);
    // A half turn may come back as 180 or just above -180 after rounding, so only its size is
    // compared.
    EXPECT_NEAR(std::fabs(yaw(*cam)), 180, 0.1f);
    EXPECT_TRUE(engine.log().contains("touch1"));
    EXPECT_TRUE(engine.log().contains("zvalue 180"));
    touch(eng::TouchPhase::Stationary, 600);
    EXPECT_NEAR(yaw(*cam), 90, 0.1f) << "a resting finger: facing the target again";
}

TEST_F(Extras, TheCameraWithoutATargetStillSwings) {
    eng::Object* cam = engine.create_object("ShowCamera");
    // A starting heading of 40 makes the reset visible: without a target the component turns the
    // camera to zero on its first frame.
    cam->set_euler_angles({10, 40, 0});
    auto* swing = cam->add_component<game::RotateCameraOnTouch>();
    engine.advance(kFrame);
    EXPECT_NEAR(yaw(*cam), 0, 1e-3f) << "it starts unrotated";
    touch(eng::TouchPhase::Began, 0);
    // The finger may pass the left edge: -250 of 1000 pixels times 180 degrees gives -45.
    touch(eng::TouchPhase::Moved, -250);
    EXPECT_NEAR(swing->swing(), -45, 1e-3f);
    EXPECT_NEAR(yaw(*cam), -45, 0.1f);
}

// ---------------------------------------------------------------- spinners

TEST_F(Extras, SpinnersTurnByGameTimeAndStandStillWhilePaused) {
    struct Case {
        float time_scale;
        float rotate_y, rotate1_z, simple_y;  // degrees after one second of frames
    };
    // Each case has an engine of its own, so neither angles nor the time scale carry over from the
    // case before.
    for (const Case c : {Case{1, 100, -30, -20}, Case{0.5f, 50, -15, -10}, Case{0, 0, 0, 0}}) {
        eng::Engine e;
        eng::Object* a = e.create_object("Rotate");
        a->set_euler_angles({0, 0, 0});
        // No speed is set here, so the expected 100 degrees per second is the component's default.
        a->add_component<game::Rotate>();
        eng::Object* b = e.create_object("Rotate1");
        b->add_component<game::Rotate1>()->speed = 30;
        eng::Object* s = e.create_object("SimpleRotation");
        s->add_component<game::SimpleRotation>()->speed = 20;
        // A frame of no length lets the components start before the clock that is being measured
        // runs.
        e.advance(0);
        e.set_time_scale(c.time_scale);
        // Fifty frames of 1/50 add up to one second. At scale 0.5 that is half a second of game
        // time: 100 * 0.5 = 50 for Rotate, -30 * 0.5 = -15 for Rotate1.
        for (int i = 0; i < 50; ++i) e.advance(kFrame);
        // Angles are read back from 0 to 360, so a turn of -30 arrives as 330 and has to be folded
        // before comparing.
        auto signed_deg = [](float d) { return d > 180 ? d - 360 : d; };
        EXPECT_NEAR(signed_deg(a->euler_angles().y), c.rotate_y, 0.05f) << "scale " << c.time_scale;
        EXPECT_NEAR(signed_deg(b->local_rotation().euler().z), c.rotate1_z, 0.05f) << "scale " << c.time_scale;
        EXPECT_NEAR(signed_deg(s->local_rotation().euler().y), c.simple_y, 0.05f) << "scale " << c.time_scale;
    }
}

// Rotate keeps its own angle and writes the whole rotation from it. It has taken up the 30 by the
// end of the first frame, so 0.1 seconds at 100 degrees per second gives 40, and the tilt of 45
// set from outside is gone.
TEST_F(Extras, RotateOverwritesAnyOtherTurn) {
    eng::Object* a = engine.create_object("Rotate");
    a->set_euler_angles({0, 30, 0});
    a->add_component<game::Rotate>();
    engine.advance(0);
    a->set_euler_angles({45, 0, 0});
    engine.advance(0.1f);
    EXPECT_NEAR(a->euler_angles().x, 0, 1e-3f);
    EXPECT_NEAR(a->euler_angles().y, 40, 0.01f);
}

// ---------------------------------------------------------------- the drag link

class RecordingLook : public fps::LookControls {
public:
    // The pointer together with the aiming flag in force when it arrived. The link therefore has
    // to call allowAiming before setPointer in a frame for the pair to match.
    struct Call {
        bool aiming;
        eng::Vec2 pointer;
    };
    std::vector<Call> frames;
    bool aiming = false;
    void setSens(float) override {}
    void allowAiming(bool value) override { aiming = value; }
    // Only this call adds an entry, so the number of entries tells how often the link passed a
    // pointer.
    void setPointer(eng::Vec2 value) override { frames.push_back({aiming, value}); }
    float sensitivity() const override { return 1; }
};

TEST_F(Extras, TheDragReachesTheLookAndItsReleaseFramePassesZeroWithoutAiming) {
    eng::Object* pad_obj = engine.create_object("TouchPad");
    auto* pad = pad_obj->add_component<kits::TouchPad>();
    auto* look = engine.create_object("Look")->add_component<RecordingLook>();
    auto* link = engine.create_object("Link")->add_component<game::DragHandeler>();
    link->touchPad = pad;
    link->MouseLook = look;
    // An untouched frame still reaches the look, and it becomes entry 0 with aiming off.
    engine.advance(kFrame);
    pad->set_axes(3, -2);
    engine.advance(kFrame);
    pad->release();
    engine.advance(kFrame);
    // One entry for each of the idle, dragged and released frames. A link that fell silent on
    // release would leave the look turning with its last pointer.
    ASSERT_EQ(look->frames.size(), 3u);
    EXPECT_FALSE(look->frames[0].aiming);
    EXPECT_TRUE(look->frames[1].aiming);
    EXPECT_FLOAT_EQ(look->frames[1].pointer.x, 3);
    EXPECT_FLOAT_EQ(look->frames[1].pointer.y, -2);
    EXPECT_FALSE(look->frames[2].aiming) << "the release frame";
    EXPECT_FLOAT_EQ(look->frames[2].pointer.x, 0);
    EXPECT_FLOAT_EQ(look->frames[2].pointer.y, 0);

    // A disabled pad: the link does nothing at all that frame.
    pad->set_enabled(false);
    engine.advance(kFrame);
    EXPECT_EQ(look->frames.size(), 3u);
    // No look: the drag is still read; no pad: one log line, nothing else.
    pad->set_enabled(true);
    // With the look gone, the link's own pointer() is the only place where the drag can be seen.
    link->MouseLook = nullptr;
    pad->set_axes(1, 1);
    engine.advance(kFrame);
    EXPECT_FLOAT_EQ(link->pointer().x, 1);
    link->touchPad = nullptr;
    // Two frames without a pad, yet the count below must be one: the message is not repeated every
    // frame.
    engine.advance(kFrame);
    engine.advance(kFrame);
    int lines = 0;
    // The comparison adds 1 for a line that holds the text and 0 otherwise.
    for (const auto& l : engine.log().lines()) lines += l.text.find("touchPad is not set") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

// ---------------------------------------------------------------- scene markers

TEST_F(Extras, TheWeatherRowShowsOneEffectAtATime) {
    eng::Object* row = engine.create_object("Weather");
    auto* w = row->add_component<game::WeatherDebugButtons>();
    eng::Object* rain = engine.create_object("Rain", row);
    eng::Object* snow = engine.create_object("Snow", row);
    eng::Object* sand = engine.create_object("SandStorm", row);
    eng::Object* polar = engine.create_object("PolarLight", row);
    w->rain = rain;
    w->snow = snow;
    w->sandStorm = sand;
    w->polarLight = polar;
    struct Case {
        const char* op;
        eng::Object* shown;
    };
    // The cases share one row, so each also checks that the effect shown by the case before is
    // hidden again.
    for (const Case c : {Case{"ShowSnow", snow}, Case{"ShowRain", rain}, Case{"ShowPolarLight", polar},
                         Case{"ShowSandStorm", sand}, Case{"ShowNone", nullptr}}) {
        ASSERT_TRUE(w->call(c.op));
        // For ShowNone the expected object is null, which equals none of the four, so all must be
        // inactive.
        for (eng::Object* o : {rain, snow, sand, polar}) EXPECT_EQ(o->active_self(), o == c.shown) << c.op << " " << o->name();
    }
    // A missing effect must not stop the others from being hidden; the gap is only logged.
    w->snow = nullptr;
    w->ShowSnow();
    for (eng::Object* o : {rain, sand, polar}) EXPECT_FALSE(o->active_self());
    EXPECT_TRUE(logged("snow is not set"));
}

TEST_F(Extras, ATeleportPadSendsItsEntrantTwoUnitsAboveTheMatchingPad) {
    // Builds a pad as a trigger volume, which reports an entrant without blocking it. Pads are
    // paired by identifier, so the two "camp" pads belong together and "cave" has no partner.
    auto pad = [&](const char* name, const char* id, eng::Vec3 at) {
        eng::Object* o = engine.create_object(name);
        o->set_position(at);
        auto* box = o->add_component<eng::BoxCollider>();
        box->is_trigger = true;
        box->size = {2, 3, 2};
        auto* p = o->add_component<game::TeleportPad>();
        p->identifier = id;
        return p;
    };
    game::TeleportPad* a = pad("PadA", "camp", {0, 0, 0});
    pad("PadB", "camp", {40, 0, 10});
    game::TeleportPad* lone = pad("PadC", "cave", {-20, 0, 0});
    // A walker: the character body on its root moves, not the collider's own child object.
    eng::Object* walker = engine.create_object("Walker");
    walker->set_position({0, 5, -6});
    auto* capsule = walker->add_component<eng::CharacterBody>();
    engine.advance(kFrame);
    // Calls the handler directly, with the walker away from the pad, to check the target place
    // alone: the other pad at (40, 0, 10) raised by 2.
    a->on_trigger_enter(*capsule);
    EXPECT_TRUE(eng::approx_equal(walker->position(), {40, 2, 10}, 1e-3f));
    EXPECT_EQ(&game::TeleportPad::traveller(*capsule), walker);

    // Through physics: it lands inside the other pad's volume and is not sent back.
    walker->set_position({0, 1.5f, -4});
    // The walker goes 0.2 along z per frame from -4 and meets the pad's volume near z -1, after
    // about 15 steps. Arriving at z 10 ends the movement, and the frames left over let it rest in
    // the second pad, where a return trip would bring x back to 0.
    for (int i = 0; i < 40; ++i) {
        if (walker->position().z < 10) capsule->move({0, -0.05f, 0.2f});
        engine.advance(kFrame);
    }
    EXPECT_NEAR(walker->position().x, 40, 0.5f) << "sent once, kept there";

    lone->on_trigger_enter(*capsule);
    EXPECT_TRUE(logged("no other pad with the identifier \"cave\""));
}

TEST_F(Extras, SceneLoaderQuitButtonCompatibilitySwitchAndAnalytics) {
    engine.set_build_list({"Startup", "MainMenu"});
    auto* loader = engine.create_object("Loader")->add_component<game::SceneLoader>();
    loader->LoadScene();
    EXPECT_TRUE(logged("no scene name; nothing loaded"));

    auto* quit = engine.create_object("Quit")->add_component<game::QuitButton>();
    EXPECT_FALSE(engine.device().quit_requested());
    quit->Quit();
    EXPECT_TRUE(engine.device().quit_requested());

    // Inside a build the field is set before the component starts, so the switch applies false and
    // not its default.
    engine.begin_build();
    auto* compat = engine.create_object("Compat")->add_component<game::UICompatibilitySwitch>();
    compat->compatible = false;
    engine.end_build();
    engine.advance(kFrame);
    EXPECT_FALSE(kits::ui_compatibility());
    compat->SetCompatibility(true);
    EXPECT_TRUE(kits::ui_compatibility());

    auto* events = engine.create_object("Analytics")->add_component<game::AnalyticsEvents>();
    events->table = game::AnalyticsEvents::Table::Store;
    events->LogEvent(1);
    EXPECT_TRUE(engine.log().contains("analytics gun_bought"));
    // Indexes on both sides of the table must be reported by number and not looked up.
    for (int bad : {-1, 4, 1000}) {
        events->LogEvent(bad);
        EXPECT_TRUE(logged("no event " + std::to_string(bad))) << bad;
    }
}

}  // namespace
