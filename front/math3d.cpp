/*
 * Builds and combines 4x4 matrices: trs and view_from write three axis columns and a translation
 * column over the identity a new Mat4 starts as, while perspective clears it first. Points are
 * column vectors, so in a * b the right-hand matrix acts first.
 */
#include "front/math3d.h"

#include <cmath>

namespace front {

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, c);
            r.at(row, c) = s;
        }
    return r;
}

// Takes p with w = 1, so column 3 moves it, and drops the resulting w: a perspective matrix would
// still need its divide.
eng::Vec3 Mat4::transform_point(eng::Vec3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

Mat4 trs(eng::Vec3 position, eng::Quat rotation, eng::Vec3 scale) {
    const eng::Vec3 axes[3] = {rotation * eng::Vec3::right(), rotation * eng::Vec3::up(), rotation * eng::Vec3::forward()};
    const float s[3] = {scale.x, scale.y, scale.z};
    Mat4 r;
    for (int c = 0; c < 3; ++c) {
        r.at(0, c) = axes[c].x * s[c];
        r.at(1, c) = axes[c].y * s[c];
        r.at(2, c) = axes[c].z * s[c];
    }
    r.at(0, 3) = position.x;
    r.at(1, 3) = position.y;
    r.at(2, 3) = position.z;
    return r;
}

// Undoes trs at scale 1: a world point p becomes inv * (p - position), so the translation is
// -position after rotation, not -position itself.
Mat4 view_from(eng::Vec3 position, eng::Quat rotation) {
    const eng::Quat inv = rotation.inverse();
    const eng::Vec3 axes[3] = {inv * eng::Vec3::right(), inv * eng::Vec3::up(), inv * eng::Vec3::forward()};
    Mat4 r;
    for (int c = 0; c < 3; ++c) {
        r.at(0, c) = axes[c].x;
        r.at(1, c) = axes[c].y;
        r.at(2, c) = axes[c].z;
    }
    const eng::Vec3 t = inv * (-position);
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Mat4 perspective(float fov_degrees, float aspect, float n, float f) {
    const float t = 1.0f / std::tan(fov_degrees * eng::deg_to_rad * 0.5f);
    Mat4 r;
    r.m.fill(0);
    r.at(0, 0) = t / aspect;
    r.at(1, 1) = t;
    // View-space +z is forward, so depth grows with z and w is +z.
    r.at(2, 2) = (f + n) / (f - n);
    // With n = 1 and f = 3, depth is (2z - 3) / z: z = 1 gives -1 and z = 3 gives 1, the ends of
    // OpenGL's depth range.
    r.at(2, 3) = -2 * f * n / (f - n);
    r.at(3, 2) = 1;
    return r;
}

}  // namespace front
