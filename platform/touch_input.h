#pragma once
// The touch input package: the on-screen movement joystick and the look touch pad, as the player's
// input component and the drag link read them, and the package's user-interface compatibility switch.
// The desktop front end (or a test) moves them with set_axes() and release().
#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/math.h"
#include "platform/engine/ui.h"

namespace kits {

// A stick whose two axes run from -1 to 1. While it is not activated, or its component is disabled or
// its object inactive, it reads as centred and not dragged.
class Joystick : public eng::Component {
public:
    bool activated = true;
    eng::ScreenRect rect;

    float horizontal() const { return live() ? axes_.x : 0; }
    float vertical() const { return live() ? axes_.y : 0; }
    eng::Vec2 axes() const { return {horizontal(), vertical()}; }
    bool dragged() const { return live() && dragged_; }

    // A finger holds the stick at these deflections, each clamped to -1..1; NaN is logged and ignored.
    void set_axes(float horizontal, float vertical);
    // The finger lets go: the stick springs back to the centre.
    void release();
    // The front end's drag: a screen point mapped onto rect, its centre at (0, 0) and its edges at ±1.
    void drag_to(eng::Vec2 screen_point);

    void on_disabled() override { release(); }
    static void describe(eng::TypeBuilder<Joystick>& t);

private:
    bool live() const { return activated && is_active_and_enabled(); }
    eng::Vec2 axes_;
    bool dragged_ = false;
};

// A pad that reports how far a finger dragged across it this frame, on two unbounded axes.
// Like the joystick it reads zero while not activated, disabled or inactive.
class TouchPad : public eng::Component {
public:
    bool activated = true;
    eng::ScreenRect rect;

    float horizontal() const { return live() ? delta_.x : 0; }
    float vertical() const { return live() ? delta_.y : 0; }
    bool dragged() const { return live() && dragged_; }

    // This frame's drag; non-finite values are logged and ignored.
    void set_axes(float horizontal, float vertical);
    void release();

    void on_disabled() override { release(); }
    static void describe(eng::TypeBuilder<TouchPad>& t);

private:
    bool live() const { return activated && is_active_and_enabled(); }
    eng::Vec2 delta_;
    bool dragged_ = false;
};

// The package's user-interface compatibility switch, one for the process; on by default.
bool ui_compatibility();
void set_ui_compatibility(bool on);

}  // namespace kits
