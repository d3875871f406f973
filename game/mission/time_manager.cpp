#include "game/mission/time_manager.h"

#include <algorithm>
#include <cmath>

namespace game {

void TimeManager::describe(eng::TypeBuilder<TimeManager>& t) {
    t.name("TimeManager");
    t.field("slowdownFactor", &TimeManager::slowdownFactor);
    t.field("slowdownLength", &TimeManager::slowdownLength);
}

void TimeManager::on_frame() {
    eng::Engine& e = engine();
    if (e.input().key_held("space")) {
        if (!std::isfinite(slowdownFactor) || slowdownFactor < 0) return;  // the engine would refuse it every frame
        e.set_time_scale(slowdownFactor);
        // A stopped clock takes no physics steps, so a zero step is neither needed nor allowed.
        if (slowdownFactor > 0) e.set_fixed_step(e.time_scale() * base_fixed_step);
        return;
    }
    // A length of 0 (or less) lifts the scale back at once instead of dividing by zero.
    const float rate = slowdownLength > 0 ? 1.0f / slowdownLength : INFINITY;
    const float step = e.unscaled_delta_time() > 0 ? rate * e.unscaled_delta_time() : 0.0f;
    const float scale = std::clamp(e.time_scale() + step, 0.0f, 1.0f);
    if (std::isfinite(scale)) e.set_time_scale(scale);
}

}  // namespace game
