/*
 * Builds, converts and blends rotations held as quaternions, taking and returning angles in
 * degrees. from_euler composes turns made by angle_axis, and euler takes them apart again;
 * rotate_towards combines the quaternion angle_between with slerp. The functions share no state.
 */
#include "platform/engine/math.h"

#include <algorithm>

namespace eng {

float angle_between(Vec3 a, Vec3 b) {
    float d = std::sqrt(a.length_squared() * b.length_squared());
    // Keeps near-zero vectors out of the division. The clamp below stops rounding from pushing the
    // cosine past 1, where acos gives NaN.
    if (d < 1e-15f) return 0;
    return std::acos(std::clamp(dot(a, b) / d, -1.0f, 1.0f)) * rad_to_deg;
}

// Quaternions hold the half angle: 90 degrees about y gives about (0, 0.707, 0, 0.707).
Quat Quat::angle_axis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    float h = degrees * deg_to_rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::from_euler(Vec3 d) {
    // The order of the product matters, as euler undoes exactly this one.
    return angle_axis(d.y, Vec3::up()) * angle_axis(d.x, Vec3::right()) * angle_axis(d.z, Vec3::forward());
}

Quat Quat::look_rotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.length_squared() == 0) return identity();
    Vec3 r = cross(up, f).normalized();
    if (r.length_squared() == 0) {
        // Looking straight along up: use another up so that some right axis exists.
        Vec3 alt = std::fabs(f.z) < 0.9f ? Vec3::forward() : Vec3::right();
        r = cross(alt, f).normalized();
    }
    Vec3 u = cross(f, r);
    // Rotation matrix with columns r, u, f converted to a quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by a root taken from a large component, so s stays well away from zero.
    // For the identity the trace is 3, s is 4 and w is 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

namespace {
float wrap360(float deg) {
    // fmod keeps the sign, so -90 becomes 270. A tiny negative value plus 360 can round to 360
    // itself, which the last check turns into 0.
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

Vec3 Quat::euler() const {
    // Inverse of from_euler (yaw about y, then pitch about x, then roll about z).
    float sinp = 2 * (w * x - y * z);
    float pitch;
    // Near 90 degrees of pitch, yaw and roll turn about the same axis, so the whole turn is given
    // to yaw.
    if (std::fabs(sinp) >= 0.99999f) {
        pitch = std::copysign(90.0f, sinp);
        float yaw = 2 * std::atan2(y, w) * rad_to_deg;
        return {wrap360(pitch), wrap360(yaw), 0};
    }
    pitch = std::asin(sinp) * rad_to_deg;
    float yaw = std::atan2(2 * (w * y + x * z), 1 - 2 * (x * x + y * y)) * rad_to_deg;
    float roll = std::atan2(2 * (w * z + x * y), 1 - 2 * (x * x + z * z)) * rad_to_deg;
    return {wrap360(pitch), wrap360(yaw), wrap360(roll)};
}

Quat slerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    float c = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping b takes the shorter way round.
    if (c < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        c = -c;
    }
    // For nearly equal rotations sin(theta) approaches 0, so a normalized linear blend avoids
    // dividing by it.
    if (c > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
            .normalized();
    }
    float theta = std::acos(c);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

float angle_between(Quat a, Quat b) {
    // atan2 of the relative rotation keeps precision for tiny angles, where acos of a dot product does not.
    Quat r = a.inverse() * b;
    float v = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return 2.0f * std::atan2(v, std::fabs(r.w)) * rad_to_deg;
}

Quat rotate_towards(Quat a, Quat b, float max_degrees) {
    float angle = angle_between(a, b);
    // Returning b itself avoids overshoot. Otherwise 30 of 90 degrees gives slerp a t of 1/3.
    if (angle <= max_degrees || angle == 0) return b;
    return slerp(a, b, max_degrees / angle);
}

}  // namespace eng
