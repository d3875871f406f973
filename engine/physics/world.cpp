// The Bullet world itself, and finding the records behind Bullet's objects.
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"
#include "platform/engine/engine.h"

namespace eng {

namespace {

bool child_pair_wanted(const btCollisionShape* a, const btCollisionShape* b) {
    auto* ra = static_cast<const ColliderRecord*>(a->getUserPointer());
    auto* rb = static_cast<const ColliderRecord*>(b->getUserPointer());
    if (!ra || !rb) return true;
    return &ra->collider->object() != &rb->collider->object() &&
           !ra->world->ignored.contains(ra->collider, rb->collider);
}

}  // namespace

Physics::World::World(Engine& e) : engine(e) {
    collision_config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(collision_config.get());
    broadphase = std::make_unique<PairingBroadphase>();
    // A moved collider's bounds are stretched by one and a half times its size the way it moves, so
    // one that keeps moving is re-inserted in the tree (and searched for new pairs) only every many
    // moves. Deferring that search to the step (Bullet's deferred collide) costs more here: it walks
    // the whole tree of moving colliders every step.
    broadphase->setVelocityPrediction(3);
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                         collision_config.get());
    dynamics->setGravity(btVector3(0, -9.81f, 0));
    // Static colliders sleep; only what moves needs its bounds refreshed each step.
    dynamics->setForceUpdateAllAabbs(false);
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    // Ignored pairs between a body's collider and another: Bullet asks per child of a compound shape.
    gCompoundChildShapePairCallback = child_pair_wanted;
    gCompoundCompoundChildShapePairCallback = child_pair_wanted;
}

Physics::World::~World() {
    for (auto& b : bodies)
        if (b->in_bullet) dynamics->removeRigidBody(b->body.get());
    for (auto& r : colliders)
        if (r->object) dynamics->removeCollisionObject(r->object.get());
}

ColliderRecord* Physics::World::find(const Collider& c) const {
    auto it = collider_index.find(&c);
    return it == collider_index.end() ? nullptr : it->second;
}

BodyRecord* Physics::World::find_body(const Object& o) const {
    auto it = body_index.find(&o);
    return it == body_index.end() ? nullptr : it->second;
}

std::pair<unsigned long long, std::uint64_t> Physics::World::epoch() const { return {engine.clock().frame, steps}; }

btTransform Physics::World::world_transform(const ColliderRecord& r) const {
    // A character stands upright whatever way its object faces.
    if (r.kind == ShapeKind::Character)
        return btTransform(btQuaternion::getIdentity(), to_bt(r.position + r.rotation * r.offset));
    // The object's pose moved by the offset in its own axes: as the product with a translation, without
    // multiplying by the identity.
    btTransform t = to_bt(r.position, r.rotation);
    t.setOrigin(t(to_bt(r.offset)));
    return t;
}

void Physics::World::set_gravity(Vec3 g) { dynamics->setGravity(to_bt(g)); }

ColliderRecord* Physics::World::resolve(const btCollisionObject* o, int child_index) const {
    if (!o) return nullptr;
    switch (o->getUserIndex()) {
        case EntryCollider: return static_cast<ColliderRecord*>(o->getUserPointer());
        case EntryBody: {
            auto* b = static_cast<BodyRecord*>(o->getUserPointer());
            if (child_index < 0 || child_index >= static_cast<int>(b->children.size())) return nullptr;
            return b->children[static_cast<std::size_t>(child_index)];
        }
        default: return nullptr;
    }
}

Vec3 Physics::World::velocity_of(const ColliderRecord& r) const {
    if (!r.body) return {};
    return r.body->dynamic() ? r.body->step_velocity : from_bt(r.body->body->getLinearVelocity());
}

void IgnoreSet::forget(const Collider* c) {
    for (auto it = pairs_.begin(); it != pairs_.end();)
        it = (it->first == c || it->second == c) ? pairs_.erase(it) : std::next(it);
}

}  // namespace eng
