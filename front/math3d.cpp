/*
 * Builds and combines the 4 x 4 matrices for placing objects, viewing and projecting, and tests
 * spheres against the volume a matrix describes. Matrices act on column vectors, with translation
 * in column 3, so in a product the right-hand factor applies first. View space has +z forward, and
 * both projections map near to -1 and far to +1. Frustum relies on that same clip range when it
 * takes its planes from a matrix.
 */
#include "front/math3d.h"

#include <cmath>
#include <utility>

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

// Row 3 is ignored and nothing is divided by w, so this suits affine matrices, not a perspective
// projection.
eng::Vec3 Mat4::transform_point(eng::Vec3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

// Each column is a rotated axis times its scale, so a point is scaled, then rotated, then moved.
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

Mat4 view_from(eng::Vec3 position, eng::Quat rotation) {
    const eng::Quat inv = rotation.inverse();
    const eng::Vec3 axes[3] = {inv * eng::Vec3::right(), inv * eng::Vec3::up(), inv * eng::Vec3::forward()};
    Mat4 r;
    for (int c = 0; c < 3; ++c) {
        r.at(0, c) = axes[c].x;
        r.at(1, c) = axes[c].y;
        r.at(2, c) = axes[c].z;
    }
    // The offset is rotated too, so that the eye's own position maps to the origin.
    const eng::Vec3 t = inv * (-position);
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

// Needs n and f to differ and a non-zero aspect. With n = 1 and f = 3, clip z is 2z - 3: z = 1
// gives -1 / 1 = -1, and z = 3 gives 3 / 3 = 1.
Mat4 perspective(float fov_degrees, float aspect, float n, float f) {
    const float t = 1.0f / std::tan(fov_degrees * eng::deg_to_rad * 0.5f);
    Mat4 r;
    r.m.fill(0);
    r.at(0, 0) = t / aspect;
    r.at(1, 1) = t;
    // View-space +z is forward, so depth grows with z and w is +z.
    r.at(2, 2) = (f + n) / (f - n);
    r.at(2, 3) = -2 * f * n / (f - n);
    r.at(3, 2) = 1;
    return r;
}

// hw and hh are half extents. w stays 1, so depth is linear: with n = 1 and f = 3 it is z - 2.
Mat4 orthographic(float hw, float hh, float n, float f) {
    Mat4 r;
    r.m.fill(0);
    r.at(0, 0) = 1 / hw;
    r.at(1, 1) = 1 / hh;
    r.at(2, 2) = 2 / (f - n);
    r.at(2, 3) = -(f + n) / (f - n);
    r.at(3, 3) = 1;
    return r;
}

Mat4 inverse(const Mat4& a) {
    // Gauss-Jordan on the 4 x 4 with partial pivoting.
    double m[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c) m[r][c] = c < 4 ? a.at(r, c) : (c - 4 == r ? 1.0 : 0.0);
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(m[r][c]) > std::fabs(m[pivot][c])) pivot = r;
        // No usable pivot means the matrix is singular; the caller gets a default Mat4 and no
        // error.
        if (std::fabs(m[pivot][c]) < 1e-12) return Mat4{};
        for (int k = 0; k < 8; ++k) std::swap(m[c][k], m[pivot][k]);
        // Copied first, because the loop overwrites m[c][c] while still dividing by it.
        const double d = m[c][c];
        for (int k = 0; k < 8; ++k) m[c][k] /= d;
        for (int r = 0; r < 4; ++r)
            if (r != c) {
                const double f = m[r][c];
                for (int k = 0; k < 8; ++k) m[r][k] -= f * m[c][k];
            }
    }
    Mat4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.at(r, c) = static_cast<float>(m[r][c + 4]);
    return out;
}

// A point is inside when -w <= x <= w, and likewise for y and z, so each plane is row 3 plus or
// minus row i, with its normal pointing inwards. Dividing by the normal's length makes plane
// values true distances, which the radius test needs.
Frustum::Frustum(const Mat4& m) {
    for (int i = 0; i < 3; ++i)
        for (int sign = 0; sign < 2; ++sign) {
            auto& p = planes[static_cast<std::size_t>(i * 2 + sign)];
            for (int c = 0; c < 4; ++c) p[static_cast<std::size_t>(c)] = m.at(3, c) + (sign ? -1.0f : 1.0f) * m.at(i, c);
            const float l = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            if (l > 0)
                for (float& v : p) v /= l;
        }
}

// Rejects only a sphere wholly behind one plane. One near a corner can pass while outside, so true
// means possibly visible.
bool Frustum::sphere_visible(eng::Vec3 c, float radius) const {
    for (const auto& p : planes)
        if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return false;
    return true;
}

}  // namespace front
