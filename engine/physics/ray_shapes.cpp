/*
 * Tests a ray against a single collision shape and gives the distance to the first surface met,
 * with the outward normal there. The entry point at the end moves the ray into the shape's own
 * frame, picks the routine for Bullet's shape type and turns the normal back to world space. Poses
 * only rotate and shift, so distances need no conversion, but the direction must have unit length.
 * A ray that starts inside a box, sphere or capsule does not hit it. Nothing is kept between
 * calls.
 */
#include "engine/physics/ray_shapes.h"

#include <cmath>
#include <limits>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

namespace eng {

namespace {

// In the shape's own frame: o the origin, d the unit direction.
std::optional<ShapeRayHit> ray_vs_box(const btVector3& half, const btVector3& o, const btVector3& d, float max) {
    // The box is the overlap of three slabs: the ray is inside from its last entry, t_in, to its
    // first exit, t_out. With half extents of 1, a ray from (-5, 0, 0) along +x enters at 4 and
    // leaves at 6, so it hits at 4 with normal (-1, 0, 0).
    float t_in = -std::numeric_limits<float>::infinity();
    float t_out = std::numeric_limits<float>::infinity();
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to a slab never crosses its faces and would divide by about zero: it
        // misses if it starts outside the slab, otherwise the slab sets no limit.
        if (std::fabs(d[i]) < 1e-12f) {
            if (std::fabs(o[i]) > half[i]) return std::nullopt;
            continue;
        }
        float t1 = (-half[i] - o[i]) / d[i];
        float t2 = (half[i] - o[i]) / d[i];
        // Against the axis the far face comes first: from 5 along -1 with half extent 1, t1 is 6
        // and t2 is 4.
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > t_in) {
            t_in = t1;
            axis = i;
        }
        t_out = std::min(t_out, t2);
        if (t_in > t_out) return std::nullopt;
    }
    // An entry at or below 0 means the ray starts in or on the box, or has it behind.
    if (axis < 0 || t_in <= 0 || t_in > max) return std::nullopt;
    btVector3 n(0, 0, 0);
    n[axis] = d[axis] > 0 ? -1 : 1;
    return ShapeRayHit{t_in, n};
}

std::optional<ShapeRayHit> ray_vs_sphere(const btVector3& c, float r, const btVector3& o, const btVector3& d,
                                         float max) {
    // Written this way round so that a NaN radius is refused too.
    if (!(r > 0)) return std::nullopt;
    btVector3 m = o - c;
    float b = m.dot(d);
    float cc = m.length2() - r * r;
    if (cc <= 0 || b > 0) return std::nullopt;  // starts inside, or points away
    // With d of unit length the hit solves t² + 2bt + cc = 0. A sphere of radius 1 centred 5 ahead
    // gives b = -5, cc = 24, disc = 1, and the nearer root t = 4.
    float disc = b * b - cc;
    if (disc < 0) return std::nullopt;
    float t = -b - std::sqrt(disc);
    if (t <= 0 || t > max) return std::nullopt;
    return ShapeRayHit{t, (m + d * t) / r};
}

std::optional<ShapeRayHit> closer(std::optional<ShapeRayHit> a, std::optional<ShapeRayHit> b) {
    if (!a) return b;
    if (!b) return a;
    return a->distance <= b->distance ? a : b;
}

// A capsule is the union of a cylinder and two end spheres; from outside, the first hit of the union is
// the first hit of any part.
std::optional<ShapeRayHit> ray_vs_capsule(int axis, float half, float r, const btVector3& o, const btVector3& d,
                                          float max) {
    if (!(r > 0)) return std::nullopt;
    btVector3 top(0, 0, 0), bottom(0, 0, 0);
    top[axis] = half;
    bottom[axis] = -half;
    // Inside: within r of the core segment.
    btVector3 nearest(0, 0, 0);
    nearest[axis] = std::max(-half, std::min(half, o[axis]));
    // Without this, a start inside the cylinder but outside both end spheres could report the
    // inner side of an end sphere.
    if ((o - nearest).length2() <= r * r) return std::nullopt;

    std::optional<ShapeRayHit> best;
    btVector3 o2 = o, d2 = d;
    // Dropping the axis part turns the cylinder into a circle. d2 is then shorter than 1 for a
    // slanted ray, so a stays in the quadratic, and t still measures distance along the full ray.
    o2[axis] = 0;
    d2[axis] = 0;
    float a = d2.length2();
    // A ray along the axis cannot meet the cylinder's side, only the end spheres.
    if (a > 1e-12f) {
        float b = o2.dot(d2);
        float c = o2.length2() - r * r;
        float disc = b * b - a * c;
        if (disc >= 0) {
            float t = (-b - std::sqrt(disc)) / a;
            float along = o[axis] + d[axis] * t;
            // The quadratic is for an endless cylinder; a hit beyond the sphere centres does not
            // count and is left to the end spheres.
            if (t > 0 && t <= max && std::fabs(along) <= half) best = ShapeRayHit{t, (o2 + d2 * t) / r};
        }
    }
    best = closer(best, ray_vs_sphere(top, r, o, d, max));
    return closer(best, ray_vs_sphere(bottom, r, o, d, max));
}

// The nearest triangle of a height field the ray meets from above; from below it passes (it starts inside
// the ground). Triangles come from Bullet's walk along the ray, wound with their normals up.
class TerrainRay final : public btTriangleCallback {
public:
    TerrainRay(const btVector3& o, const btVector3& d, float max) : o_(o), d_(d), max_(max) {}
    void processTriangle(btVector3* t, int, int) override {
        const btVector3 e1 = t[1] - t[0], e2 = t[2] - t[0];
        btVector3 n = e1.cross(e2);
        if (n.y() < 0) n = -n;
        // Rays from below, or running along the face, pass through.
        if (n.dot(d_) >= 0) return;
        // Moller-Trumbore.
        const btVector3 p = d_.cross(e2);
        const float det = e1.dot(p);
        if (std::fabs(det) < 1e-12f) return;
        const float inv = 1.0f / det;
        const btVector3 s = o_ - t[0];
        const float u = s.dot(p) * inv;
        // u and v are the hit's weights along e1 and e2; it lies in the triangle when neither is
        // negative and their sum is at most 1.
        if (u < 0 || u > 1) return;
        const btVector3 q = s.cross(e1);
        const float v = d_.dot(q) * inv;
        if (v < 0 || u + v > 1) return;
        const float distance = e2.dot(q) * inv;
        // Keeps the nearest hit whatever order the triangles come in; on a tie, as on a shared
        // edge, the first stays.
        if (distance <= 0 || distance > max_ || (hit && hit->distance <= distance)) return;
        hit = ShapeRayHit{distance, n.normalized()};
    }
    std::optional<ShapeRayHit> hit;

private:
    btVector3 o_, d_;
    float max_;
};

}  // namespace

std::optional<ShapeRayHit> ray_vs_shape(const btCollisionShape& shape, const btTransform& pose, const btVector3& origin,
                                        const btVector3& direction, float max_distance) {
    const btMatrix3x3& basis = pose.getBasis();
    btVector3 o = pose.invXform(origin);
    // A direction is only rotated; the pose's origin must not shift it.
    btVector3 d = basis.transpose() * direction;
    std::optional<ShapeRayHit> hit;
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            hit = ray_vs_box(static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), o, d, max_distance);
            break;
        case SPHERE_SHAPE_PROXYTYPE:
            hit = ray_vs_sphere(btVector3(0, 0, 0), static_cast<const btSphereShape&>(shape).getRadius(), o, d,
                                max_distance);
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto& cap = static_cast<const btCapsuleShape&>(shape);
            // Bullet's half height reaches to the end spheres' centres and leaves out the caps, as
            // ray_vs_capsule() expects.
            hit = ray_vs_capsule(cap.getUpAxis(), cap.getHalfHeight(), cap.getRadius(), o, d, max_distance);
            break;
        }
        case TERRAIN_SHAPE_PROXYTYPE: {
            TerrainRay ray(o, d, max_distance);
            // Bullet's walk takes an end point, not a length, and only offers candidate triangles;
            // the exact test is in the callback.
            static_cast<const btHeightfieldTerrainShape&>(shape).performRaycast(&ray, o, o + d * max_distance);
            hit = ray.hit;
            break;
        }
        // Other shape types are never hit.
        default: return std::nullopt;
    }
    if (hit) hit->normal = (basis * hit->normal).normalized();
    return hit;
}

}  // namespace eng
