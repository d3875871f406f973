/*
 * Asks the engine to destroy its own object on first activation, first turning a negative,
 * infinite or NaN delay into zero.
 */
#include "game/mission/destroyed_timer.h"

#include <cmath>

namespace game {

void destroyedTimer::describe(eng::TypeBuilder<destroyedTimer>& t) {
    t.name("destroyedTimer");
    t.field("_timeToDestroy", &destroyedTimer::_timeToDestroy);
}

void destroyedTimer::on_first_active() {
    float delay = _timeToDestroy;
    if (!std::isfinite(delay) || delay < 0) {
        warn("_timeToDestroy is not a time; it goes at once");
        delay = 0;
    }
    engine().destroy(&object(), delay);
}

}  // namespace game
