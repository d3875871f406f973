#pragma once
// Short-lived particles drawn from the scene's particle emitters: each particle is a pure function of
// its emitter's start, its index and the time, so nothing is kept between frames and a paused game
// shows its particles standing still. They join the frame's instances, batched like every shape.
#include "front/renderer.h"
#include "platform/engine/engine.h"

namespace front {

// Adds the live particles of every active emitter, as seen from eye, to the frame.
void add_particles(WorldFrame& frame, const eng::Engine& engine, eng::Vec3 eye);

}  // namespace front
