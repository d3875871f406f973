/*
 * Spins two separately wired objects through turn_locally; either may be unset and is then skipped
 * without a message.
 */
#include "game/combat/helicopter_wings_rotation.h"

#include "game/combat/heli_drop_box.h"

namespace game {

void HelicopterWingsRotation::describe(eng::TypeBuilder<HelicopterWingsRotation>& t) {
    t.name("HelicopterWingsRotation");
    t.field("HeliCopterWing1", &HelicopterWingsRotation::HeliCopterWing1);
    t.field("HeliCopterWing2", &HelicopterWingsRotation::HeliCopterWing2);
    t.field("yAxisSpeed", &HelicopterWingsRotation::yAxisSpeed);
    t.field("xAxisSpeed", &HelicopterWingsRotation::xAxisSpeed);
}

void HelicopterWingsRotation::on_frame() {
    // yAxisSpeed feeds the z angle. At the default of 100 a full turn takes 3.6 frames, so the
    // visible speed follows the frame rate.
    if (eng::Object* w = HeliCopterWing1.get()) turn_locally(*w, {0, 0, static_cast<float>(yAxisSpeed)});
    if (eng::Object* w = HeliCopterWing2.get()) turn_locally(*w, {static_cast<float>(xAxisSpeed), 0, 0});
}

}  // namespace game
