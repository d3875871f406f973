#pragma once
// Exact ray tests against the engine's collider shapes (boxes, spheres, capsules in closed form, and
// the triangles of height fields).
// Bullet's broadphase picks the candidates; these replace its general convex cast, which costs many
// times more per candidate. A ray that starts inside a shape does not hit it.
#include <btBulletDynamicsCommon.h>

#include <optional>

namespace eng {

struct ShapeRayHit {
    float distance;    // along the unit direction
    btVector3 normal;  // world space, unit
};

// direction must be of unit length; hits further than max_distance are not reported.
std::optional<ShapeRayHit> ray_vs_shape(const btCollisionShape& shape, const btTransform& pose, const btVector3& origin,
                                        const btVector3& direction, float max_distance);

}  // namespace eng
