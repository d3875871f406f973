#pragma once
// A rotor spinner for any helicopter model: turns one blade about its own z axis and the other about
// its own x axis by a fixed number of degrees each frame (not scaled by the frame time).
#include "platform/engine/all.h"

namespace game {

class HelicopterWingsRotation : public eng::Component {
public:
    eng::Ref<eng::Object> HeliCopterWing1;
    eng::Ref<eng::Object> HeliCopterWing2;
    int yAxisSpeed = 100;
    int xAxisSpeed = 100;

    void on_frame() override;
    static void describe(eng::TypeBuilder<HelicopterWingsRotation>& t);
};

}  // namespace game
