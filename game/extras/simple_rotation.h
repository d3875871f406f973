#pragma once
// A spinner about the object's own up axis, speed degrees per second of game time, turning the other
// way from a positive turn about up.
#include "platform/engine/all.h"

namespace game {

class SimpleRotation : public eng::Component {
public:
    float speed = 0;

    void on_frame() override;
    static void describe(eng::TypeBuilder<SimpleRotation>& t);
};

}  // namespace game
