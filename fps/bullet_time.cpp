/*
 * Each frame moves the engine's time scale one linear step towards the wanted value, measured in
 * unscaled time so the slowdown does not slow its own easing.
 */
#include "fps/bullet_time.h"

#include <algorithm>
#include <cmath>

namespace fps {

void BulletTime::describe(eng::TypeBuilder<BulletTime>& t) {
    t.name("FpsBulletTime");
    t.field("speed", &BulletTime::speed);
    t.field("ease_rate", &BulletTime::ease_rate);
    t.state("requested", &BulletTime::requested_);
    t.state("easing", &BulletTime::easing_);
}

void BulletTime::set_requested(bool on) {
    requested_ = on;
    if (on) easing_ = true;
}

void BulletTime::on_frame() {
    eng::Engine& e = engine();
    const float scale = e.time_scale();
    if (!easing_ || scale == 0) return;
    const float target = requested_ ? std::clamp(speed, 0.01f, 1.0f) : 1.0f;
    const float step = std::max(ease_rate, 0.0f) * e.unscaled_delta_time();
    // At an ease rate of 2 a 0.02 s frame moves 1 to 0.96; min and max land exactly on the target.
    const float next = scale < target ? std::min(scale + step, target) : std::max(scale - step, target);
    e.set_time_scale(next);
    if (!requested_ && next == 1.0f) easing_ = false;
}

}  // namespace fps
