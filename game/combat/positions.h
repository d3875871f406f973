#pragma once
// When two positions count as different in combat: 0.00001 units or more apart, as the enemies'
// destination checks need; anything closer is the same place.
#include "platform/engine/math.h"

namespace game {

inline bool differs(eng::Vec3 a, eng::Vec3 b) { return (a - b).length_squared() >= 1e-10f; }

}  // namespace game
