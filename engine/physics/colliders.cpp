// The collider and rigid body components: their declarations, and joining and leaving the world.
#include "engine/physics/physics_world.h"
#include "platform/engine/engine.h"

namespace eng {

namespace {
// Leaving never creates the physics service: there is nothing to leave if it does not exist.
void leave(Component& c) {
    // The whole object is refreshed, not just this component: refresh erases the record of a
    // collider no longer in the world, and rebuilds the colliders and body that stay.
    if (auto* p = c.engine().system<Physics>()) p->world().refresh(c.object());
}
}  // namespace

// Looks only at the collider's own object and takes the first rigid body in the world, the same
// choice refresh_body_record makes. A trigger gets an answer here too, although it is never part
// of the body's compound.
RigidBody* Collider::attached_body() const {
    for (auto* rb : object().get_components<RigidBody>())
        if (in_world(*rb)) return rb;
    return nullptr;
}

void Collider::on_enabled() { physics(engine()).world().refresh(object()); }
void Collider::on_disabled() { leave(*this); }

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    t.name("BoxCollider");
    describe_collider(t);
    t.field("size", &BoxCollider::size);
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
    t.name("SphereCollider");
    describe_collider(t);
    t.field("radius", &SphereCollider::radius);
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
    t.name("CapsuleCollider");
    describe_collider(t);
    t.field("radius", &CapsuleCollider::radius);
    t.field("height", &CapsuleCollider::height);
    t.field("direction", &CapsuleCollider::direction);
}

void TerrainCollider::describe(TypeBuilder<TerrainCollider>& t) {
    t.name("TerrainCollider");
    describe_collider(t);
}

// Colliders on the object that stood alone may now become parts of this body's compound, and
// on_disabled gives them back Bullet objects of their own.
void RigidBody::on_enabled() { physics(engine()).world().refresh(object()); }
void RigidBody::on_disabled() { leave(*this); }

void RigidBody::describe(TypeBuilder<RigidBody>& t) {
    t.name("RigidBody");
    // Stored as given; build_body raises anything below 0.0001, or NaN, when it hands the mass to
    // Bullet.
    t.field("mass", &RigidBody::mass);
    t.field("drag", &RigidBody::drag);
    t.field("angular_drag", &RigidBody::angular_drag);
    t.field("use_gravity", &RigidBody::use_gravity);
    t.field("is_kinematic", &RigidBody::is_kinematic);
    t.field("freeze_rotation", &RigidBody::freeze_rotation);
    t.field("velocity", &RigidBody::velocity);
}

}  // namespace eng
