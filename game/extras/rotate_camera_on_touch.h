#pragma once
// A show camera that faces its target and can be swung sideways by a finger: a swipe across the whole
// screen width swings it 180 degrees, and each new touch carries on from the last swing. The swing
// holds only in frames in which the finger moves; otherwise the camera faces the target again.
#include "platform/engine/all.h"

namespace game {

class RotateCameraOnTouch : public eng::Component {
public:
    eng::Ref<eng::Object> lookAtTarget;

    void on_first_active() override;
    void on_frame() override;
    static void describe(eng::TypeBuilder<RotateCameraOnTouch>& t);

    float swing() const { return xAngle; }

private:
    eng::Vec3 FirstPoint;
    eng::Vec3 SecondPoint;
    float xAngle = 0;
    float xAngleTemp = 0;
};

}  // namespace game
