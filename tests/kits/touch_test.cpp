// The touch joystick and touch pad as the player's input component and the drag link read them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "kits/touch/register.h"
#include "platform/engine/all.h"
#include "platform/touch_input.h"

namespace {

// Gives each test its own engine with one joystick and one pad on separate objects. The pointers
// only refer to components that live on those objects. The component types are registered before
// the first add_component.
class Touch : public ::testing::Test {
protected:
    void SetUp() override {
        kits::register_touch_components();
        stick = engine.create_object("Joystick")->add_component<kits::Joystick>();
        pad = engine.create_object("TouchPad")->add_component<kits::TouchPad>();
    }
    eng::Engine engine;
    kits::Joystick* stick = nullptr;
    kits::TouchPad* pad = nullptr;
};

TEST_F(Touch, JoystickAxesStayWithinOneAndReadZeroWhenSwitchedOff) {
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        float h, v;
        std::function<void(kits::Joystick&)> after;
        float expect_h, expect_v;
        bool dragged;
    };
    // Values beyond the rim are clamped axis by axis, so (-3, 2) reads (-1, 1). A NaN on one axis
    // rejects the whole call: set_axes(nan, 1) leaves the vertical at 0.2 instead of moving it to
    // 1.
    const Case cases[] = {
        {"half up", 0, 0.5f, nullptr, 0, 0.5f, true},
        {"past the rim", -3, 2, nullptr, -1, 1, true},
        {"NaN keeps the last position", 0.2f, 0.2f, [&](kits::Joystick& j) { j.set_axes(nan, 1); }, 0.2f, 0.2f, true},
        {"released", 1, 1, [](kits::Joystick& j) { j.release(); }, 0, 0, false},
        {"not activated", 1, 1, [](kits::Joystick& j) { j.activated = false; }, 0, 0, false},
        {"component disabled", 1, 1, [](kits::Joystick& j) { j.set_enabled(false); }, 0, 0, false},
        {"object hidden", 1, 1, [](kits::Joystick& j) { j.object().set_active(false); }, 0, 0, false},
    };
    for (const auto& c : cases) {
        // The case before may have left the stick switched off or hidden, so all three switches
        // are turned on again before the axes are set.
        stick->activated = true;
        stick->set_enabled(true);
        stick->object().set_active(true);
        stick->set_axes(c.h, c.v);
        if (c.after) c.after(*stick);
        EXPECT_FLOAT_EQ(stick->horizontal(), c.expect_h) << c.what;
        EXPECT_FLOAT_EQ(stick->vertical(), c.expect_v) << c.what;
        EXPECT_EQ(stick->dragged(), c.dragged) << c.what;
    }
    // The last case hid the object while the stick was held. Showing it again must not bring the
    // old drag back.
    stick->set_enabled(true);
    stick->object().set_active(true);
    EXPECT_FALSE(stick->dragged()) << "switching it off let go of the stick";
}

// The rect starts at (100, 100) and is 200 wide and high, so its centre is (200, 200) and each
// axis reaches one 100 away from it. The point (200, 250) gives 50 / 100 = 0.5 upwards; (0, 0)
// would give -2 on both axes and is clamped to -1.
TEST_F(Touch, JoystickDragMapsTheRectOntoTheAxes) {
    stick->rect = {100, 100, 200, 200};
    stick->drag_to({200, 250});
    EXPECT_FLOAT_EQ(stick->horizontal(), 0);
    EXPECT_FLOAT_EQ(stick->vertical(), 0.5f);
    stick->drag_to({0, 0});
    EXPECT_FLOAT_EQ(stick->horizontal(), -1);
    EXPECT_FLOAT_EQ(stick->vertical(), -1);
}

TEST_F(Touch, TouchPadReportsDragsUntilReleased) {
    pad->set_axes(12.5f, -4);
    EXPECT_TRUE(pad->dragged());
    EXPECT_FLOAT_EQ(pad->horizontal(), 12.5f) << "drags are not limited to one";
    EXPECT_FLOAT_EQ(pad->vertical(), -4);
    pad->set_axes(INFINITY, 0);
    EXPECT_FLOAT_EQ(pad->horizontal(), 12.5f) << "non-finite drag ignored";
    // Disabling ends the drag and zeroes the axes; enabling again does not restore them.
    pad->set_enabled(false);
    EXPECT_FALSE(pad->dragged());
    EXPECT_FLOAT_EQ(pad->horizontal(), 0);
    pad->set_enabled(true);
    EXPECT_FALSE(pad->dragged());
    EXPECT_GE(engine.log().lines().size(), 1u);
}

TEST(TouchSettings, CompatibilitySwitchIsOnUntilTurnedOff) {
    EXPECT_TRUE(kits::ui_compatibility());
    kits::set_ui_compatibility(false);
    EXPECT_FALSE(kits::ui_compatibility());
    // The setting is global to the process, so it is put back for the tests that run after this
    // one.
    kits::set_ui_compatibility(true);
}

}  // namespace
