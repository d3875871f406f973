#pragma once
// Conversions between the engine's vectors and rotations and Bullet's (both use x, y, z, w quaternions
// that rotate the same way, so the numbers pass straight through), and the checks the world makes on
// values it is given.
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>

#include "platform/engine/math.h"
#include "platform/engine/portable.h"

namespace eng {

inline btVector3 to_bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion to_bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform to_bt(Vec3 p, Quat q) { return btTransform(to_bt(q), to_bt(p)); }
inline Vec3 from_bt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat from_bt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

inline bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool finite(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Bit for bit, so that a NaN the game left in a field does not count as a new change on every step.
inline bool same_bits(float a, float b) { return eng::bit_cast<std::uint32_t>(a) == eng::bit_cast<std::uint32_t>(b); }
inline bool same_bits(Vec3 a, Vec3 b) { return same_bits(a.x, b.x) && same_bits(a.y, b.y) && same_bits(a.z, b.z); }

}  // namespace eng
