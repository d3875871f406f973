#pragma once
// The supply helicopter: flies straight ahead at h_Speed with its rotors turning, lets go of the box it
// carries (its first child) over the "BoxDrop" marker and disappears at the "DestroyHeli" marker.
#include "platform/engine/all.h"
#include "platform/engine/physics.h"

namespace game {

class HeliDropBox : public eng::Component {
public:
    eng::Ref<eng::Object> smallWings;
    eng::Ref<eng::Object> bigWings;
    float speed = 10;    // degrees per frame, not per second
    float h_Speed = 10;  // units per second
    eng::Ref<eng::RigidBody> m_Rigidbody;
    eng::Ref<eng::Object> heliCopter;

    void on_frame() override;
    void on_trigger_enter(eng::Collider& other) override;
    static void describe(eng::TypeBuilder<HeliDropBox>& t);

};

// Turns an object about its own axes by Euler degrees.
void turn_locally(eng::Object& o, eng::Vec3 degrees);

}  // namespace game
