#pragma once
// A constant spinner about the vertical axis at 100 degrees per second of game time; it keeps its own
// Euler angles, so a rotation given to the object by anything else is overwritten each frame.
#include "platform/engine/all.h"

namespace game {

class Rotate : public eng::Component {
public:
    static constexpr float degrees_per_second = 100.0f;

    void on_first_active() override;
    void on_frame() override;
    static void describe(eng::TypeBuilder<Rotate>& t);

private:
    eng::Vec3 angle;
};

}  // namespace game
