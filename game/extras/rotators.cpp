/*
 * Spins objects a little each frame, scaled by the frame's duration so that speed does not depend
 * on frame rate. Rotate1 and SimpleRotation share one helper and differ in axis.
 */
#include "game/extras/rotators.h"

namespace game {

void turn_about_own_axis(eng::Object& o, eng::Vec3 local_axis, float degrees) {
    // Multiplying on the right applies the turn in the object's own axes, after its current
    // rotation.
    o.set_local_rotation(o.local_rotation() * eng::Quat::angle_axis(degrees, local_axis));
}

// --- Rotate1

void Rotate1::describe(eng::TypeBuilder<Rotate1>& t) {
    t.name("Rotate1");
    t.field("speed", &Rotate1::speed);
}

void Rotate1::on_frame() { turn_about_own_axis(object(), eng::Vec3::forward(), -speed * engine().delta_time()); }

// --- Rotate

void Rotate::describe(eng::TypeBuilder<Rotate>& t) {
    t.name("Rotate");
    t.runtime("angle", &Rotate::angle);
}

void Rotate::on_first_active() { angle = object().euler_angles(); }

void Rotate::on_frame() {
    // A frame of 0.02 s adds 2 degrees.
    angle.y += degrees_per_second * engine().delta_time();
    object().set_euler_angles(angle);
}

// --- SimpleRotation

void SimpleRotation::describe(eng::TypeBuilder<SimpleRotation>& t) {
    t.name("SimpleRotation");
    t.field("speed", &SimpleRotation::speed);
}

void SimpleRotation::on_frame() { turn_about_own_axis(object(), eng::Vec3::up(), -speed * engine().delta_time()); }

}  // namespace game
