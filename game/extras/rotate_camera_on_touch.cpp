/*
 * Turns the camera from the first touch in the input list. Each frame it faces the target, then a
 * moving finger replaces that rotation with a pure turn about the vertical axis. xAngle holds the
 * swing, and xAngleTemp its value when the touch began.
 */
#include "game/extras/rotate_camera_on_touch.h"

#include <sstream>

namespace game {

void RotateCameraOnTouch::describe(eng::TypeBuilder<RotateCameraOnTouch>& t) {
    t.name("RotateCameraOnTouch");
    t.field("lookAtTarget", &RotateCameraOnTouch::lookAtTarget);
    t.runtime("FirstPoint", &RotateCameraOnTouch::FirstPoint);
    t.runtime("SecondPoint", &RotateCameraOnTouch::SecondPoint);
    t.runtime("xAngle", &RotateCameraOnTouch::xAngle);
    t.runtime("xAngleTemp", &RotateCameraOnTouch::xAngleTemp);
}

void RotateCameraOnTouch::on_first_active() {
    xAngle = 0;
    object().set_rotation(eng::Quat::identity());
}

void RotateCameraOnTouch::on_frame() {
    // Without a target there is nothing to face; the swing still works.
    if (eng::Object* target = lookAtTarget.get()) object().look_at(target->position());
    const auto& touches = engine().input().touches();
    if (touches.empty()) return;
    const eng::Touch& touch = touches.front();
    if (touch.phase == eng::TouchPhase::Began) {
        FirstPoint = {touch.position.x, touch.position.y, 0};
        // Remembered so that the new swipe adds to the earlier swing instead of starting from
        // zero.
        xAngleTemp = xAngle;
    }
    const float width = engine().input().screen_size().x;
    // The width check prevents a division by zero.
    if (touch.phase == eng::TouchPhase::Moved && width > 0) {
        SecondPoint = {touch.position.x, touch.position.y, 0};
        // On a screen 1080 wide, a finger 270 to the right of its start adds 45 degrees.
        xAngle = xAngleTemp + (SecondPoint.x - FirstPoint.x) * 180.0f / width;
        object().set_rotation(eng::Quat::from_euler({0, xAngle, 0}));
        engine().log().info("touch1");
    }
    std::ostringstream line;
    line << "zvalue " << xAngle;
    engine().log().info(line.str());
}

}  // namespace game
