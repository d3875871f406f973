/*
 * Turns the object about its own up axis with Rotate1's helper, scaling the negated speed by the
 * frame time.
 */
#include "game/extras/simple_rotation.h"

#include "game/extras/rotate1.h"

namespace game {

void SimpleRotation::describe(eng::TypeBuilder<SimpleRotation>& t) {
    t.name("SimpleRotation");
    t.field("speed", &SimpleRotation::speed);
}

void SimpleRotation::on_frame() { turn_about_own_axis(object(), eng::Vec3::up(), -speed * engine().delta_time()); }

}  // namespace game
