#pragma once
// The dice of combat: which alert line is spoken, which hit reaction plays, where near the player an
// enemy runs, how a shot's tracer strays. One generator for the process, used on the main thread only;
// tests reseed it to replay a run exactly. A seed gives the same numbers on every build and platform.
#include "platform/engine/math.h"

namespace game::combat_random {

// The seed a process starts with.
inline constexpr unsigned first_seed = 20240607u;
void reseed(unsigned seed);
// Uniform in [0, count); 0 when count is not positive.
int index(int count);
// Uniform in [lo, hi], both ends included; lo when hi is not above it.
int between(int lo, int hi);
// Uniform in [lo, hi); lo when hi is not above it.
float range(float lo, float hi);
// Uniform inside the unit sphere.
eng::Vec3 inside_unit_sphere();

}  // namespace game::combat_random
