#pragma once
// A spinner about the object's own forward axis, speed degrees per second of game time (clockwise seen
// from behind: the turn is negative).
#include "platform/engine/all.h"

namespace game {

class Rotate1 : public eng::Component {
public:
    float speed = 0;

    void on_frame() override;
    static void describe(eng::TypeBuilder<Rotate1>& t);
};

// Turns an object about one of its own axes by degrees.
void turn_about_own_axis(eng::Object& o, eng::Vec3 local_axis, float degrees);

}  // namespace game
