#pragma once
// The spinners scenes put on props: Rotate about the vertical axis at a fixed speed, Rotate1 about the
// object's own forward axis and SimpleRotation about its own up axis, at a speed set per object.
#include "platform/engine/all.h"

namespace game {

// Turns an object about one of its own axes by degrees.
void turn_about_own_axis(eng::Object& o, eng::Vec3 local_axis, float degrees);

// A constant spinner about the vertical axis at 100 degrees per second of game time; it keeps its own
// Euler angles, so a rotation given to the object by anything else is overwritten each frame.
class Rotate : public eng::Component {
public:
    static constexpr float degrees_per_second = 100.0f;

    void on_first_active() override;
    void on_frame() override;
    static void describe(eng::TypeBuilder<Rotate>& t);

private:
    eng::Vec3 angle;
};

// A spinner about the object's own forward axis, speed degrees per second of game time (clockwise seen
// from behind: the turn is negative).
class Rotate1 : public eng::Component {
public:
    float speed = 0;

    void on_frame() override;
    static void describe(eng::TypeBuilder<Rotate1>& t);
};

// A spinner about the object's own up axis, speed degrees per second of game time, turning the other
// way from a positive turn about up.
class SimpleRotation : public eng::Component {
public:
    float speed = 0;

    void on_frame() override;
    static void describe(eng::TypeBuilder<SimpleRotation>& t);
};

}  // namespace game
