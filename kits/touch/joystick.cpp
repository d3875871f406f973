/*
 * Turns a touch position or given axis values into a pair of axes from -1 to 1, which stay until
 * they are set again or released.
 */
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/touch_input.h"

namespace kits {

void Joystick::describe(eng::TypeBuilder<Joystick>& t) {
    t.name("Joystick");
    t.field("activated", &Joystick::activated);
    t.field("rect", &Joystick::rect);
    t.state("axes", &Joystick::axes_);
    t.state("dragged", &Joystick::dragged_);
    t.op("release", &Joystick::release);
}

void Joystick::set_axes(float horizontal, float vertical) {
    // NaN fails both comparisons in clamp and would pass through unchanged.
    if (std::isnan(horizontal) || std::isnan(vertical)) {
        engine().log().warn("Joystick", object().path(), "NaN axis ignored");
        return;
    }
    auto clamp = [](float v) { return v < -1 ? -1.0f : (v > 1 ? 1.0f : v); };
    axes_ = {clamp(horizontal), clamp(vertical)};
    dragged_ = true;
}

void Joystick::release() {
    axes_ = {};
    dragged_ = false;
}

void Joystick::drag_to(eng::Vec2 p) {
    if (!(rect.width > 0 && rect.height > 0)) return;
    // With x 100 and width 200, a touch at 150 gives 0.25 * 2 - 1 = -0.5, and the centre gives 0.
    set_axes((p.x - rect.x) / rect.width * 2 - 1, (p.y - rect.y) / rect.height * 2 - 1);
}

}  // namespace kits
