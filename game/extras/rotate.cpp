/*
 * Takes the object's starting angles once, then each frame advances the stored y angle and writes
 * all three back.
 */
#include "game/extras/rotate.h"

namespace game {

void Rotate::describe(eng::TypeBuilder<Rotate>& t) {
    t.name("Rotate");
    t.state("angle", &Rotate::angle);
}

void Rotate::on_first_active() { angle = object().euler_angles(); }

void Rotate::on_frame() {
    angle.y += degrees_per_second * engine().delta_time();
    object().set_euler_angles(angle);
}

}  // namespace game
