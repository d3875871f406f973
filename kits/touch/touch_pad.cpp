/*
 * Keeps the latest drag as a pair of fields that change together: set_axes stores the axes and
 * raises the flag, release clears both.
 */
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/touch_input.h"

namespace kits {

void TouchPad::describe(eng::TypeBuilder<TouchPad>& t) {
    t.name("TouchPad");
    t.field("activated", &TouchPad::activated);
    t.field("rect", &TouchPad::rect);
    t.state("delta", &TouchPad::delta_);
    t.state("dragged", &TouchPad::dragged_);
    t.op("release", &TouchPad::release);
}

void TouchPad::set_axes(float horizontal, float vertical) {
    // One NaN or infinite axis rejects the whole pair, leaving the earlier delta and flag
    // untouched.
    if (!std::isfinite(horizontal) || !std::isfinite(vertical)) {
        engine().log().warn("TouchPad", object().path(), "non-finite drag ignored");
        return;
    }
    delta_ = {horizontal, vertical};
    dragged_ = true;
}

void TouchPad::release() {
    delta_ = {};
    dragged_ = false;
}

}  // namespace kits
