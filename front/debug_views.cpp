/*
 * Draws engine state as coloured line segments: colliders, the navigation mesh, agents' paths,
 * indicator targets and the outline of a single object. Each public function reads its objects and
 * appends to the caller's lines (and labels), clearing nothing and keeping nothing between calls.
 * Colliders take the same route in the general view and in the outline, so both show the same
 * shapes, built from the box, ring and capsule helpers.
 */
#include "front/debug_views.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/physics.h"
#include "platform/offscreen_indicator.h"

namespace front {

namespace {

// Steps of 18 degrees; the chords cut at most about 1.2% of the radius inside the true circle.
constexpr int ring_segments = 20;

float largest(eng::Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// The twelve edges of a box of half extents half, centred at centre, turned by rotation.
void box(eng::DebugLines& lines, eng::Vec3 centre, eng::Quat rotation, eng::Vec3 half, eng::Color c) {
    // The bits of the index pick the signs: corner 5 (binary 101) is at +x, -y, +z.
    eng::Vec3 corner[8];
    for (int i = 0; i < 8; ++i)
        corner[i] = centre + rotation * eng::Vec3{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                                  (i & 4) ? half.z : -half.z};
    // Corners that differ in one bit share an edge. Drawing only from the end whose bit is clear
    // gives each edge once: 8 * 3 / 2 = 12.
    for (int i = 0; i < 8; ++i)
        for (int bit : {1, 2, 4})
            if (!(i & bit)) lines.add(corner[i], corner[i | bit], c);
}

// A circle of radius around centre in the plane of the unit axes a and b.
void ring(eng::DebugLines& lines, eng::Vec3 centre, eng::Vec3 a, eng::Vec3 b, float radius, eng::Color c) {
    eng::Vec3 last = centre + a * radius;
    // Runs up to and including ring_segments, whose angle is the full turn, so the last segment
    // closes the circle.
    for (int i = 1; i <= ring_segments; ++i) {
        const float t = 2 * 3.14159265f * static_cast<float>(i) / ring_segments;
        const eng::Vec3 p = centre + (a * std::cos(t) + b * std::sin(t)) * radius;
        lines.add(last, p, c);
        last = p;
    }
}

// A capsule standing along the unit axis up: rings round its two ends, lines along its sides, arcs over
// its caps.
void capsule(eng::DebugLines& lines, eng::Vec3 centre, eng::Vec3 up, eng::Vec3 side, float radius, float height,
             eng::Color c) {
    // Needs side to be a unit vector at right angles to up; otherwise the rings come out skewed.
    const eng::Vec3 other = eng::cross(up, side).normalized();
    // Half the distance between the cap centres, as height includes the caps: height 2 with radius
    // 0.5 gives 0.5. The max stops a capsule shorter than its diameter from swapping its ends; it
    // becomes a sphere.
    const float middle = std::max(0.0f, height * 0.5f - radius);
    const eng::Vec3 top = centre + up * middle, bottom = centre - up * middle;
    ring(lines, top, side, other, radius, c);
    ring(lines, bottom, side, other, radius, c);
    for (eng::Vec3 d : {side, side * -1.0f, other, other * -1.0f}) lines.add(top + d * radius, bottom + d * radius, c);
    // A ring partway up the cap: at 0.7 of the radius above the cap's centre, the sphere is sqrt(1
    // - 0.49), about 0.71 of the radius, wide.
    ring(lines, top + up * radius * 0.7f, side, other, radius * 0.71f, c);
    ring(lines, bottom - up * radius * 0.7f, side, other, radius * 0.71f, c);
}

eng::Color collider_color(const eng::Collider& c) {
    // The trigger colour wins over the body colour, except for a CharacterBody, which is coloured
    // as a body or solid even when flagged as a trigger.
    if (c.is_trigger && !dynamic_cast<const eng::CharacterBody*>(&c)) return view_colors::trigger;
    return c.attached_body() ? view_colors::body : view_colors::solid;
}

// Tries the shapes in turn; a collider of another kind draws nothing. Object scale is applied to
// the box, sphere and capsule sizes, while a CharacterBody's radius and height are used as they
// stand.
void draw_collider(const eng::Collider& c, eng::DebugLines& lines, eng::Color color) {
    const eng::Object& o = c.object();
    const eng::Vec3 scale = o.lossy_scale();
    const eng::Quat rotation = o.rotation();
    const eng::Vec3 centre = o.transform_point(c.center);
    if (auto* b = dynamic_cast<const eng::BoxCollider*>(&c)) {
        box(lines, centre, rotation, eng::scale(b->size, scale) * 0.5f, color);
    } else if (auto* s = dynamic_cast<const eng::SphereCollider*>(&c)) {
        // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 at scale
        // (1, 2, 3) is drawn as 1.5.
        const float r = s->radius * largest(scale);
        // The three passes give the planes right-forward, up-forward and up-right, one ring in
        // each.
        for (int axis = 0; axis < 3; ++axis) {
            const eng::Vec3 a = rotation * (axis == 0 ? eng::Vec3::right() : eng::Vec3::up());
            const eng::Vec3 b = rotation * (axis == 2 ? eng::Vec3::right() : eng::Vec3::forward());
            ring(lines, centre, a, b, r, color);
        }
    } else if (auto* k = dynamic_cast<const eng::CapsuleCollider*>(&c)) {
        // 0, 1 and 2 choose x, y and z; any other value falls back to y, which also keeps the
        // array indexes in range.
        const int d = k->direction >= 0 && k->direction <= 2 ? k->direction : 1;
        const eng::Vec3 axes[3] = {eng::Vec3::right(), eng::Vec3::up(), eng::Vec3::forward()};
        const float along[3] = {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
        // The radius follows the larger of the two axes across the capsule, the height the axis
        // along it, but never less than the diameter. Upright with radius 0.5 and height 2 at
        // scale (2, 1, 1), the radius becomes 1 and the height max(2, 2) = 2.
        const float across = std::max(along[(d + 1) % 3], along[(d + 2) % 3]);
        capsule(lines, centre, rotation * axes[d], rotation * axes[(d + 1) % 3], k->radius * across,
                std::max(k->height * along[d], 2 * k->radius * across), color);
    } else if (auto* body = dynamic_cast<const eng::CharacterBody*>(&c)) {
        // Upright whatever its object's rotation.
        capsule(lines, centre, eng::Vec3::up(), eng::Vec3::right(), body->radius, body->height, color);
    }
}

}  // namespace

void draw_colliders(const eng::Engine& engine, eng::DebugLines& lines) {
    for (const eng::Collider* c : engine.find_components<eng::Collider>())
        if (c->enabled()) draw_collider(*c, lines, collider_color(*c));
}

void draw_nav_mesh(const std::vector<eng::NavTriangle>& triangles, eng::DebugLines& lines) {
    // Raised a little so the lines do not sink into the floor they lie on.
    const eng::Vec3 lift{0, 0.05f, 0};
    for (const eng::NavTriangle& t : triangles) {
        lines.add(t.a + lift, t.b + lift, view_colors::nav_mesh);
        lines.add(t.b + lift, t.c + lift, view_colors::nav_mesh);
        lines.add(t.c + lift, t.a + lift, view_colors::nav_mesh);
    }
}

void draw_agent_paths(const eng::Engine& engine, eng::DebugLines& lines) {
    // Higher than the mesh's lift of 0.05, so a path stays visible when both views are on.
    const eng::Vec3 lift{0, 0.15f, 0};
    for (const eng::NavAgent* a : engine.find_components<eng::NavAgent>()) {
        if (!a->enabled()) continue;
        const std::vector<eng::Vec3> corners = a->path_corners();
        // Starting at 1 and looking back keeps empty and single-corner paths from reading out of
        // bounds.
        for (std::size_t i = 1; i < corners.size(); ++i) lines.add(corners[i - 1] + lift, corners[i] + lift, view_colors::path);
        if (corners.empty()) continue;
        const eng::Vec3 end = corners.back() + lift;
        // The two lines make a flat cross, 0.8 along x and z, at the path's last corner.
        lines.add(end + eng::Vec3{-0.4f, 0, -0.4f}, end + eng::Vec3{0.4f, 0, 0.4f}, view_colors::path);
        lines.add(end + eng::Vec3{-0.4f, 0, 0.4f}, end + eng::Vec3{0.4f, 0, -0.4f}, view_colors::path);
    }
}

void draw_indicator_targets(const eng::Engine& engine, eng::DebugLines& lines, std::vector<WorldLabel>& labels) {
    const auto* indicator = engine.system<kits::OffscreenIndicator>();
    if (!indicator) return;
    for (const auto& t : indicator->targets()) {
        // A listed target's object may be gone by now, so the reference is resolved and tested
        // before use.
        const eng::Object* o = t.object.get();
        if (!o) continue;
        const eng::Color c = t.kind == 0 ? eng::Color{1, 0.35f, 0.25f, 1} : eng::Color{0.35f, 1, 0.5f, 1};
        const eng::Vec3 top = o->position() + eng::Vec3{0, 2.4f, 0};
        // A diamond over the target, and a line down to it.
        const float s = 0.35f;
        // The diamond stands in the world's x-y plane and does not turn to the camera, so it looks
        // like a single line when seen along x.
        const eng::Vec3 p[4] = {top + eng::Vec3{s, 0, 0}, top + eng::Vec3{0, s, 0}, top + eng::Vec3{-s, 0, 0},
                                top + eng::Vec3{0, -s, 0}};
        for (int i = 0; i < 4; ++i) lines.add(p[i], p[(i + 1) % 4], c);
        lines.add(top + eng::Vec3{0, -s, 0}, o->position(), c);
        labels.push_back({top + eng::Vec3{0, 0.6f, 0}, t.kind == 0 ? "indicator: enemy" : "indicator: pickup", c});
    }
}

void outline(const eng::Object& object, eng::DebugLines& lines, eng::Color color) {
    const eng::Vec3 scale = object.lossy_scale();
    for (const eng::Look* look : object.get_components<eng::Look>())
        box(lines, object.transform_point(look->center), object.rotation(), eng::scale(look->size, scale) * 0.5f, color);
    // Unlike draw_colliders, this includes disabled colliders, and uses the caller's colour for
    // all of them.
    for (const eng::Collider* c : object.get_components<eng::Collider>()) draw_collider(*c, lines, color);
    // An object with neither shows where it is.
    const eng::Vec3 at = object.position();
    // Added for every object, also one with a look or colliders. The arms are 0.6 long and follow
    // the world's axes, not the object's rotation.
    for (eng::Vec3 axis : {eng::Vec3::right(), eng::Vec3::up(), eng::Vec3::forward()})
        lines.add(at - axis * 0.3f, at + axis * 0.3f, color);
}

}  // namespace front
