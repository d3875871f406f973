// Who is in the world, and how each collider and body is represented in Bullet.
#include <algorithm>
#include <string>

#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"
#include "platform/engine/engine.h"

namespace eng {

namespace {
constexpr float min_mass = 1e-4f;
}  // namespace

// A collider that is part of a body has no object of its own, so this does nothing for it. Bullet
// holds a plain pointer, so removal must come before the reset frees the object.
void Physics::World::detach(ColliderRecord& r) {
    if (r.object) {
        dynamics->removeCollisionObject(r.object.get());
        r.object.reset();
    }
}

void Physics::World::attach_standalone(ColliderRecord& r) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(r.shape.get());
    int flags = r.moving() ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (r.trigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    // Bullet skips a pair when both objects are inactive, so moving colliders are kept awake while
    // static ones may sleep.
    o->forceActivationState(r.moving() ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    o->setWorldTransform(world_transform(r));
    // The pointer and index must be set before the object is added: adding can run the pair filter
    // at once, and side_of reads both.
    o->setUserPointer(&r);
    o->setUserIndex(EntryCollider);
    r.object = std::move(o);
    dynamics->addCollisionObject(r.object.get(), pair_group::of(false, r.trigger(), r.moving()),
                                 btBroadphaseProxy::AllFilter);
}

// The record is freed here, so r must not be used afterwards. Forgetting its serial also drops its
// touching pairs, so the next scan queues no trigger exit for them.
void Physics::World::erase(ColliderRecord& r) {
    detach(r);
    contacts.forget(r.serial);
    collider_index.erase(r.collider);
    auto it = std::find_if(colliders.begin(), colliders.end(), [&](auto& p) { return p.get() == &r; });
    if (it != colliders.end()) colliders.erase(it);
}

void Physics::World::erase(BodyRecord& b) {
    if (b.in_bullet) dynamics->removeRigidBody(b.body.get());
    // The collider records outlive the body record and must not keep pointing at it.
    for (ColliderRecord* child : b.children) child->body = nullptr;
    body_index.erase(&b.rigid->object());
    auto it = std::find_if(bodies.begin(), bodies.end(), [&](auto& p) { return p.get() == &b; });
    if (it != bodies.end()) bodies.erase(it);
}

void Physics::World::refresh(Object& o) {
    std::vector<Collider*> here;
    for (auto& c : o.components())
        if (auto* col = dynamic_cast<Collider*>(c.get())) here.push_back(col);

    // Out of Bullet first: shapes are about to be replaced.
    for (Collider* c : here)
        if (auto* r = find(*c)) detach(*r);
    // The body leaves Bullet before the colliders are rebuilt, because its old compound still
    // points at the shapes they replace. refresh_collider then refills the children, and
    // build_body makes a new compound from them.
    BodyRecord* body = refresh_body_record(o);
    if (body) body->children.clear();

    const Vec3 pos = o.position();
    const Quat rot = o.rotation();
    const bool pose_ok = finite(pos) && finite(rot);
    for (Collider* c : here) refresh_collider(*c, o, body, pose_ok, pos, rot);
    if (body) build_body(*body, o);
}

// The body record of o's first rigid body in the world (made, kept or dropped to match), out of Bullet.
BodyRecord* Physics::World::refresh_body_record(Object& o) {
    BodyRecord* body = find_body(o);
    if (body && body->in_bullet) {
        dynamics->removeRigidBody(body->body.get());
        body->in_bullet = false;
    }
    RigidBody* rigid = nullptr;
    for (auto& c : o.components())
        if (auto* rb = dynamic_cast<RigidBody*>(c.get()); rb && in_world(*rb)) {
            rigid = rb;
            break;
        }
    // The record belongs to one component. When another rigid body becomes the first in the world,
    // or none is left, the old record goes and its Bullet state is not carried over.
    if (body && body->rigid != rigid) {
        erase(*body);
        body = nullptr;
    }
    if (rigid && !body) {
        auto b = std::make_unique<BodyRecord>();
        b->rigid = rigid;
        body = b.get();
        bodies.push_back(std::move(b));
        body_index[&o] = body;
    }
    return body;
}

// One collider of o: its record made or dropped, its shape rebuilt, its pose taken, and then a part of
// the body or a Bullet object of its own.
void Physics::World::refresh_collider(Collider& c, Object& o, BodyRecord* body, bool pose_ok, Vec3 pos, Quat rot) {
    ColliderRecord* r = find(c);
    if (!in_world(c)) {
        if (r) erase(*r);
        return;
    }
    const bool fresh = !r;
    if (fresh) {
        auto rec = std::make_unique<ColliderRecord>();
        rec->world = this;
        rec->collider = &c;
        rec->kind = shape_kind_of(c);
        // A collider that leaves and comes back gets a new serial, so it starts with no touching
        // pairs. Contacts also orders each pair by serial.
        rec->serial = next_serial++;
        r = rec.get();
        colliders.push_back(std::move(rec));
        collider_index[&c] = r;
    }
    ShapeConfig config = read_shape_config(c, r->kind);
    const bool changed = fresh || !same_config(config, r->config);
    r->config = config;
    BuiltShape built = build_shape(config, c, changed);
    r->shape = std::move(built.shape);
    r->offset = built.offset;
    r->shape->setUserPointer(r);
    // On a bad pose the record keeps its last one, and the flag limits the warning to one until a
    // finite pose arrives. CharacterBody::move also refuses to move while the flag is set.
    if (pose_ok) {
        r->position = pos;
        r->rotation = rot;
        r->pose_serial = o.pose_serial();
        r->bad_pose_logged = false;
    } else if (!r->bad_pose_logged) {
        engine.log().warn("physics", o.path(), "a position or rotation that is not finite; its colliders keep their last pose");
        r->bad_pose_logged = true;
    }
    r->body = nullptr;
    r->follows_body = false;
    // The no-contact-response flag covers a whole Bullet object, so a trigger cannot share the
    // compound with solid shapes. Characters and terrain also stay separate.
    if (body && !r->trigger() && r->kind != ShapeKind::Character && r->kind != ShapeKind::Terrain) {
        r->body = body;
        body->children.push_back(r);
    } else {
        r->follows_body = body != nullptr;
        attach_standalone(*r);
    }
}

void Physics::World::build_body(BodyRecord& b, Object& o) {
    RigidBody& rb = *b.rigid;
    BodyConfig config = read_body_config(rb);
    bool changed = !b.body || !same_body_config(config, b.config);
    b.config = config;
    float mass = config.mass;
    // Written as a negated comparison so that NaN is caught as well. A mass of 0 becomes 0.0001,
    // since Bullet would treat zero as immovable.
    if (!(mass >= min_mass)) {
        if (changed)
            engine.log().warn("physics", "", std::string("RigidBody on \"") + o.path() + "\": mass " + std::to_string(mass) +
                                 " is below 0.0001; using 0.0001");
        mass = min_mass;
    }

    // Children are placed by offset from the object's position, which is therefore the centre of
    // mass: a lone sphere at offset (0, 1, 0) turns about a point one unit below its centre.
    auto compound = std::make_unique<btCompoundShape>();
    for (ColliderRecord* child : b.children)
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), to_bt(child->offset)), child->shape.get());
    // Bullet reads zero inertia as no turning at all, which is what a body without colliders gets.
    btVector3 inertia(0, 0, 0);
    if (!config.kinematic && !b.children.empty()) compound->calculateLocalInertia(mass, inertia);
    float bullet_mass = config.kinematic ? 0 : mass;

    // If the object's pose is not finite, an existing body stays where Bullet has it and a new one
    // starts at the origin.
    btTransform pose = b.body ? b.body->getWorldTransform() : btTransform::getIdentity();
    Vec3 p = o.position();
    Quat q = o.rotation();
    if (finite(p) && finite(q)) {
        pose = to_bt(p, q);
        b.position = p;
        b.rotation = q;
    }
    if (!b.motion) b.motion = std::make_unique<KinematicPose>();
    // Set before construction, because Bullet takes a new body's starting transform from its
    // motion state. An existing body is moved explicitly below.
    b.motion->pose = pose;
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(bullet_mass, b.motion.get(), compound.get(), inertia);
        b.body = std::make_unique<btRigidBody>(info);
    } else {
        b.body->setCollisionShape(compound.get());
        b.body->setMassProps(bullet_mass, inertia);
        b.body->setWorldTransform(pose);
        // Bullet derives a kinematic body's velocity from the change since this transform, so a
        // stale one would turn a teleport into a burst of speed.
        b.body->setInterpolationWorldTransform(pose);
    }
    b.compound = std::move(compound);  // the old one goes only now that the body no longer points at it

    btRigidBody& body = *b.body;
    body.setCollisionFlags(config.kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : 0);
    body.setDamping(0, 0);  // drag is ours, applied before each step
    body.setAngularFactor(config.freeze_rotation ? 0 : 1);
    // Settled before the body is added, because addRigidBody gives world gravity to dynamic bodies
    // without this flag. Setting the flag does not clear gravity received earlier, hence the
    // explicit zero.
    if (config.gravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    body.forceActivationState(DISABLE_DEACTIVATION);
    if (config.kinematic) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else if (finite(rb.velocity)) {
        body.setLinearVelocity(to_bt(rb.velocity));
    } else {
        engine.log().warn("physics", "", std::string("RigidBody on \"") + o.path() + "\": velocity is not finite; ignored");
        b.bad_velocity_logged = true;
        rb.velocity = from_bt(body.getLinearVelocity());
    }
    // These can differ: a kinematic body keeps the game's value in its field while Bullet holds
    // zero.
    b.written_velocity = rb.velocity;
    b.step_velocity = from_bt(body.getLinearVelocity());
    body.updateInertiaTensor();
    body.setUserPointer(&b);
    body.setUserIndex(EntryBody);
    dynamics->addRigidBody(&body, pair_group::of(b.dynamic(), false, true), btBroadphaseProxy::AllFilter);
    b.in_bullet = true;
}

void Physics::World::forget(Component& c) {
    if (auto* col = dynamic_cast<Collider*>(&c)) {
        // Ignored pairs are keyed by address, so they must go before another collider can reuse
        // it.
        ignored.forget(col);
        if (find(*col)) refresh(col->object());
        // Not in a refresh's component list any more (e.g. its object is going as a whole).
        if (auto* r = find(*col)) erase(*r);
    } else if (auto* rb = dynamic_cast<RigidBody*>(&c)) {
        BodyRecord* b = find_body(rb->object());
        if (b && b->rigid == rb) refresh(rb->object());
        // Looked up again because the refresh may have erased the record or made one for another
        // rigid body, which must be kept.
        b = find_body(rb->object());
        if (b && b->rigid == rb) erase(*b);
    }
}

}  // namespace eng
