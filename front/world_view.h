#pragma once
// One frame's world as the renderer takes it, gathered from the engine: every enabled Look and Terrain on
// an active object, the live flashes, the viewed camera (shaken while the device vibrates) and the
// scene's light.
#include "front/pictures.h"
#include "front/renderer.h"
#include "platform/engine/engine.h"

namespace front {

struct ViewShake {
    // Real seconds the view still shakes, and how far (metres).
    double until = 0;
    float amount = 0.04f;
};

WorldFrame gather_world(const eng::Engine& engine, Pictures& pictures, float aspect, const ViewShake& shake);

}  // namespace front
