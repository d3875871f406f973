#include "game/extras/rotate1.h"

namespace game {

void turn_about_own_axis(eng::Object& o, eng::Vec3 local_axis, float degrees) {
    o.set_local_rotation(o.local_rotation() * eng::Quat::angle_axis(degrees, local_axis));
}

void Rotate1::describe(eng::TypeBuilder<Rotate1>& t) {
    t.name("Rotate1");
    t.field("speed", &Rotate1::speed);
}

void Rotate1::on_frame() { turn_about_own_axis(object(), eng::Vec3::forward(), -speed * engine().delta_time()); }

}  // namespace game
