// CharacterBody: sweep-and-slide movement of an upright capsule.
//
// A move rises (by the displacement's upward part), slides sideways along what it meets, then comes down
// (by the downward part) and looks a little further below for ground to stand on, resting its skin
// above it (rising back to that when a move left it closer). A grounded body that is stopped sideways
// tries again lifted by step_offset, and keeps that attempt only if it lands on walkable ground further
// on: that is how it climbs steps but not steep slopes.
#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"
#include "platform/engine/engine.h"

namespace eng {

namespace {

struct Attempt {
    Vec3 position;
    MoveContacts contacts;
    bool grounded = false;
};

class Mover {
public:
    Mover(Physics::World& w, ColliderRecord& self, const CharacterBody& body) : world_(w), self_(self) {
        skin_ = std::isfinite(body.skin_width) ? std::clamp(body.skin_width, 0.001f, 0.5f) : 0.02f;
        step_ = std::isfinite(body.step_offset) ? std::max(0.0f, body.step_offset) : 0.0f;
        float slope = std::isfinite(body.slope_limit) ? std::clamp(body.slope_limit, 0.0f, 90.0f) : 45.0f;
        min_ground_y_ = std::cos(slope * deg_to_rad) - 1e-4f;
    }

    // Pushes the capsule out of whatever it overlaps (something moved into it since the last move).
    Vec3 recover(Vec3 p) {
        for (int i = 0; i < 4; ++i) {
            Penetration deepest;
            for (auto& pen : world_.penetrations(self_, p))
                if (pen.depth > deepest.depth) deepest = pen;
            if (deepest.depth < 1e-4f) break;
            p += deepest.normal * (deepest.depth + skin_ * 0.5f);
        }
        return p;
    }

    Attempt attempt(Vec3 start, Vec3 d, float lift) {
        Attempt a;
        Vec3 p = start;
        float rise = std::max(0.0f, d.y) + lift;
        float risen = 0;
        if (rise > 0) {
            risen = cast(p, Vec3::up(), rise, &a.contacts);
            p.y += risen;
        }
        p = slide(p, {d.x, 0, d.z}, a.contacts, true);
        if (d.y <= 0) {
            // What must come down (the lift, the fall), and how far below ground may be to stand on it.
            float fall = risen - d.y;
            float reach = fall + (grounded_before ? step_ : 0);
            float probe = reach + 2 * skin_;
            auto hit = world_.sweep(self_, p, p - Vec3::up() * probe);
            if (!hit) {
                p.y -= fall;
            } else {
                float travel = std::min(reach, hit->fraction * probe - skin_);
                if (!walkable(hit->normal)) {
                    travel = std::clamp(travel, 0.0f, fall);
                } else if (travel < 0) {
                    // Closer to the ground than its skin (a sideways move up a gentle slope closes the gap
                    // a little each frame without meeting it): it rises back, so that its sweeps never
                    // start touching the ground they move along.
                    travel = -cast(p, Vec3::up(), -travel, nullptr);
                }
                p.y -= travel;
                if (walkable(hit->normal)) {
                    a.grounded = true;
                    a.contacts.below = true;
                } else {
                    a.contacts.sides = true;
                    p = slide(p, {0, -(fall - travel), 0}, a.contacts, false);
                }
            }
        }
        a.position = p;
        return a;
    }

    bool grounded_before = false;
    float step() const { return step_; }

private:
    bool walkable(Vec3 n) const { return n.y >= min_ground_y_; }

    void note(Vec3 n, MoveContacts& c) const {
        if (walkable(n)) c.below = true;
        else if (n.y < -0.5f) c.above = true;
        else c.sides = true;
    }

    // Distance the capsule can go from p along a unit direction, at most length, keeping its skin.
    float cast(Vec3 p, Vec3 dir, float length, MoveContacts* contacts, Vec3* normal = nullptr) {
        float reach = length + skin_;
        auto hit = world_.sweep(self_, p, p + dir * reach);
        if (!hit) return length;
        if (contacts) note(hit->normal, *contacts);
        if (normal) *normal = hit->normal;
        return std::clamp(hit->fraction * reach - skin_, 0.0f, length);
    }

    // Moves along motion, sliding along what it meets. Sideways slides do not climb steep surfaces.
    Vec3 slide(Vec3 p, Vec3 motion, MoveContacts& contacts, bool sideways) {
        for (int i = 0; i < 4; ++i) {
            float len = motion.length();
            if (len < 1e-5f) break;
            Vec3 dir = motion / len;
            Vec3 n;
            float travel = cast(p, dir, len, &contacts, &n);
            p += dir * travel;
            if (travel >= len) break;
            if (sideways && !walkable(n)) n = Vec3{n.x, 0, n.z}.normalized();
            if (n.length_squared() == 0) break;
            Vec3 rest = dir * (len - travel);
            motion = rest - n * dot(rest, n);
        }
        return p;
    }

    Physics::World& world_;
    ColliderRecord& self_;
    float skin_ = 0.02f;
    float step_ = 0.3f;
    float min_ground_y_ = 0.7f;
};

float progress(const Attempt& a, Vec3 start, Vec3 along) { return dot(a.position - start, along); }

}  // namespace

MoveContacts CharacterBody::move(Vec3 displacement) {
    auto* physics = engine().system<Physics>();
    ColliderRecord* self = physics ? physics->world().find(*this) : nullptr;
    if (!self || !self->object) {
        engine().log().warn("physics", "", std::string("CharacterBody on \"") + object().path() + "\" is not in the world; move ignored");
        return {};
    }
    if (!finite(displacement)) {
        engine().log().warn("physics", "", std::string("CharacterBody on \"") + object().path() +
                               "\": displacement is not finite; move ignored");
        return {};
    }
    Physics::World& w = physics->world();
    // Its fields may have changed, or its object been put somewhere, since the world last looked.
    if (!same_config(read_shape_config(*this, self->kind), self->config)) w.refresh(object());
    w.sync_pose(*self);
    if (self->bad_pose_logged) return {};

    Mover mover(w, *self, *this);
    mover.grounded_before = grounded_;
    Vec3 start = mover.recover(self->position + self->rotation * self->offset);
    Attempt result = mover.attempt(start, displacement, 0);
    Vec3 sideways{displacement.x, 0, displacement.z};
    if (result.contacts.sides && grounded_ && mover.step() > 0 && displacement.y <= 0 &&
        sideways.length_squared() > 1e-10f) {
        Vec3 along = sideways.normalized();
        Attempt stepped = mover.attempt(start, displacement, mover.step());
        if (stepped.grounded && progress(stepped, start, along) > progress(result, start, along) + 1e-4f)
            result = stepped;
    }

    grounded_ = result.grounded;
    object().set_position(result.position - self->rotation * self->offset);
    w.sync_pose(*self, true);
    return result.contacts;
}

void CharacterBody::on_disabled() {
    grounded_ = false;
    Collider::on_disabled();
}

void CharacterBody::describe(TypeBuilder<CharacterBody>& t) {
    t.name("CharacterBody");
    t.template field<Vec3>("center", &Collider::center);
    t.field("radius", &CharacterBody::radius);
    t.field("height", &CharacterBody::height);
    t.field("step_offset", &CharacterBody::step_offset);
    t.field("slope_limit", &CharacterBody::slope_limit);
    t.field("skin_width", &CharacterBody::skin_width);
    t.template state<bool>("is_trigger", &Collider::is_trigger);  // a character body is always solid
    t.state("grounded", &CharacterBody::grounded_);
}

}  // namespace eng
