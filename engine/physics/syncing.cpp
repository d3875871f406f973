// Keeping Bullet in step with the scene: moved objects and changed fields in, dynamic bodies out.
#include <algorithm>
#include <string>

#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"
#include "platform/engine/engine.h"

namespace eng {

void Physics::World::sync_pose(ColliderRecord& r, bool force) {
    const Object& o = r.collider->object();
    sync_pose_to(r, o.position(), o.rotation(), force);
}

void Physics::World::sync_pose_to(ColliderRecord& r, Vec3 p, Quat q, bool force) {
    const Object& o = r.collider->object();
    if (!force && p == r.position && q == r.rotation) return;
    if (!finite(p) || !finite(q)) {
        if (!r.bad_pose_logged)
            engine.log().warn("physics", o.path(), "a position or rotation that is not finite; its colliders keep their last pose");
        r.bad_pose_logged = true;
        return;
    }
    r.bad_pose_logged = false;
    r.position = p;
    r.rotation = q;
    r.object->setWorldTransform(world_transform(r));
    dynamics->updateSingleAabb(r.object.get());
}

void Physics::World::sync_body(BodyRecord& b) {
    RigidBody& rb = *b.rigid;
    Object& o = rb.object();
    Vec3 p = o.position();
    Quat q = o.rotation();
    if (p != b.position || q != b.rotation) {
        if (!finite(p) || !finite(q)) {
            if (!b.bad_pose_logged)
                engine.log().warn("physics", o.path(), "a position or rotation that is not finite; its body keeps its last pose");
            b.bad_pose_logged = true;
        } else {
            // The game moved the object: the body goes there. Bullet works out a kinematic body's
            // velocity from the move (for what it pushes), since its last step.
            b.bad_pose_logged = false;
            b.position = p;
            b.rotation = q;
            btTransform t = to_bt(p, q);
            b.motion->pose = t;
            b.body->setWorldTransform(t);
            if (b.dynamic()) b.body->setInterpolationWorldTransform(t);
            dynamics->updateSingleAabb(b.body.get());
        }
    }
    if (b.dynamic() && !same_bits(rb.velocity, b.written_velocity)) {
        if (finite(rb.velocity)) {
            b.body->setLinearVelocity(to_bt(rb.velocity));
            b.written_velocity = rb.velocity;
            b.bad_velocity_logged = false;
        } else {
            if (!b.bad_velocity_logged)
                engine.log().warn("physics", "", std::string("RigidBody on \"") + o.path() + "\": velocity is not finite; ignored");
            b.bad_velocity_logged = true;
            rb.velocity = from_bt(b.body->getLinearVelocity());
            b.written_velocity = rb.velocity;
        }
    }
}

void Physics::World::sync() {
    synced_at = epoch();

    // Changed fields rebuild whole objects; gather them first, since a rebuild reorders the records.
    std::vector<Ref<Object>> stale;
    auto mark = [&](Object& o) {
        for (auto& s : stale)
            if (s.get() == &o) return;
        stale.emplace_back(&o);
    };
    // Poses: when no object's pose has changed since the last sync, every collider is where its
    // object is (records made since took their poses when they were made), and no scale has changed
    // either. A query early in a step thus leaves the step's own sync little to do. Otherwise one walk
    // up each collider's hierarchy gives its scale, for the field check, and its pose.
    const bool poses_changed = Object::pose_changes() != synced_pose_changes;
    for (auto& r : colliders) {
        const Object& o = r->collider->object();
        Vec3 p, scale = r->config.scale;
        Quat q;
        // Only objects whose hierarchy changed since the sync last looked can have moved.
        bool moved = false;
        if (poses_changed)
            if (const std::uint64_t serial = o.pose_serial(); serial > r->pose_serial) {
                o.world_pose(p, q, scale);
                r->pose_serial = serial;
                moved = true;
            }
        if (!same_config(read_shape_config(*r->collider, r->kind, scale), r->config)) {
            mark(r->collider->object());
            continue;
        }
        // A stale object's records are made anew below, at its pose.
        if (moved && r->object) sync_pose_to(*r, p, q, false);
    }
    for (auto& b : bodies)
        if (!same_body_config(read_body_config(*b->rigid), b->config)) mark(b->rigid->object());
    for (auto& s : stale)
        if (Object* o = s.get()) refresh(*o);
    // A refresh moves nothing else, but records of other objects it touched (a body's children) take
    // their poses once more.
    if (!stale.empty())
        for (auto& r : colliders)
            if (r->object) sync_pose(*r);
    for (auto& b : bodies) sync_body(*b);
    synced_pose_changes = Object::pose_changes();
}

namespace {

bool finite_state(const btRigidBody& body) {
    const btTransform& t = body.getWorldTransform();
    return finite(from_bt(t.getOrigin())) && finite(from_bt(t.getRotation())) &&
           finite(from_bt(body.getLinearVelocity())) && finite(from_bt(body.getAngularVelocity()));
}

// A body whose state is no longer finite leaves the simulation before Bullet pairs it with anything
// again, which would spread the NaN to its neighbours; its object keeps its last finite pose.
void take_out_non_finite(Physics::World& w) {
    for (auto& b : w.bodies) {
        if (!b->in_bullet || finite_state(*b->body)) continue;
        w.dynamics->removeRigidBody(b->body.get());
        b->in_bullet = false;
        b->body->setWorldTransform(to_bt(b->position, b->rotation));
        b->body->setLinearVelocity(btVector3(0, 0, 0));
        b->body->setAngularVelocity(btVector3(0, 0, 0));
        w.engine.log().warn("physics", "", std::string("RigidBody on \"") + b->rigid->object().path() +
                               "\": its position or velocity stopped being finite; taken out of the simulation");
    }
}

}  // namespace

void Physics::World::step(float dt) {
    sync();
    take_out_non_finite(*this);
    for (auto& bp : bodies) {
        BodyRecord& b = *bp;
        if (!b.dynamic()) continue;
        float drag = b.rigid->drag;
        if (!(drag >= 0)) {
            if (!same_bits(drag, b.bad_drag_logged))
                engine.log().warn("physics", "", std::string("RigidBody on \"") + b.rigid->object().path() + "\": drag " +
                                     std::to_string(drag) + " must be 0 or more; using 0");
            b.bad_drag_logged = drag;
            drag = 0;
        }
        float angular_drag = b.rigid->angular_drag >= 0 ? b.rigid->angular_drag : 0;
        btVector3 v = b.body->getLinearVelocity() * std::max(0.0f, 1 - drag * dt);
        b.body->setLinearVelocity(v);
        b.body->setAngularVelocity(b.body->getAngularVelocity() * std::max(0.0f, 1 - angular_drag * dt));
        b.step_velocity = from_bt(v);
    }
    dynamics->stepSimulation(dt, 0, dt);
    ++steps;
    take_out_non_finite(*this);
    for (auto& b : bodies)
        if (b->dynamic() && b->in_bullet) write_back(*b);
    contacts.scan(*this);
    synced_at = epoch();
}

void Physics::World::write_back(BodyRecord& b) {
    RigidBody& rb = *b.rigid;
    Object& o = rb.object();
    const btTransform& t = b.body->getWorldTransform();
    o.set_position(from_bt(t.getOrigin()));
    o.set_rotation(from_bt(t.getRotation()));
    // Read back what the object holds, so rounding through its parents does not look like a teleport.
    b.position = o.position();
    b.rotation = o.rotation();
    rb.velocity = from_bt(b.body->getLinearVelocity());
    b.written_velocity = rb.velocity;
    // Triggers on the body's object ride along.
    for (auto& c : o.components())
        if (auto* col = dynamic_cast<Collider*>(c.get()))
            if (auto* r = find(*col); r && r->object) sync_pose(*r);
}

}  // namespace eng
