#pragma once
// Column-major 4x4 matrices for the renderer, in the engine's left-handed, y-up, z-forward space.
#include <array>

#include "platform/engine/math.h"

namespace front {

struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[column * 4 + row]

    float& at(int row, int column) { return m[column * 4 + row]; }
    float at(int row, int column) const { return m[column * 4 + row]; }
    friend Mat4 operator*(const Mat4& a, const Mat4& b);
    eng::Vec3 transform_point(eng::Vec3 p) const;
};

// Translation, rotation and scale, applied scale first.
Mat4 trs(eng::Vec3 position, eng::Quat rotation, eng::Vec3 scale);
// The world-to-view matrix of an eye at position with rotation, looking along its +z (view space keeps
// +z forward; the projection turns it into OpenGL's clip space).
Mat4 view_from(eng::Vec3 position, eng::Quat rotation);
// Perspective projection for a left-handed view space, vertical field of view in degrees.
Mat4 perspective(float fov_degrees, float aspect, float near_clip, float far_clip);
// Orthographic projection of the view-space box [-half_width, half_width] x [-half_height, half_height]
// x [near_clip, far_clip].
Mat4 orthographic(float half_width, float half_height, float near_clip, float far_clip);
// The inverse of an invertible matrix (the identity for a singular one).
Mat4 inverse(const Mat4& m);
// The six planes (a, b, c, d; inside where a x + b y + c z + d >= 0) of a view-projection's frustum.
struct Frustum {
    std::array<std::array<float, 4>, 6> planes;
    explicit Frustum(const Mat4& view_projection);
    bool sphere_visible(eng::Vec3 centre, float radius) const;
};

}  // namespace front
