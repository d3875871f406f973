#pragma once
// The Bullet world behind eng::Physics.
//
// Every collider in the world has a record. A solid collider on an object with an enabled RigidBody is a
// child of that body's compound shape; every other collider (static ones, triggers, character bodies)
// is a Bullet collision object of its own. Records keep the fields and poses last taken in, so a sync
// can tell what changed: a changed field rebuilds the Bullet side of the whole object, a moved object
// just moves its Bullet objects.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/physics/bullet_math.h"
#include "engine/access.h"
#include "engine/physics/shapes.h"
#include "platform/engine/physics.h"

namespace eng {

struct BodyRecord;

// What the user index of a Bullet object says its user pointer points at.
enum EntryKind : int { EntryNone = 0, EntryCollider = 1, EntryBody = 2 };

struct ColliderRecord {
    Physics::World* world = nullptr;
    Collider* collider = nullptr;
    ShapeKind kind = ShapeKind::Box;
    std::uint64_t serial = 0;  // joining order; names contact pairs
    ShapeConfig config;
    std::unique_ptr<btCollisionShape> shape;
    Vec3 offset;
    std::unique_ptr<btCollisionObject> object;  // own Bullet object; empty while part of a body
    BodyRecord* body = nullptr;                 // the body whose compound holds this collider
    bool follows_body = false;                  // a trigger on a body's object
    Vec3 position;                              // object pose last taken in
    Quat rotation;
    std::uint64_t pose_serial = 0;              // the object's pose_serial() when the sync last looked
    bool bad_pose_logged = false;

    bool trigger() const { return config.trigger; }
    bool moving() const { return body || follows_body || kind == ShapeKind::Character; }
};

// A kinematic body's pose as its object last had it; Bullet reads it at each step and works out the
// body's velocity from the change.
class KinematicPose : public btMotionState {
public:
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override { t = pose; }
    void setWorldTransform(const btTransform&) override {}
};

struct BodyConfig {
    float mass = 1;
    bool kinematic = false;
    bool gravity = true;
    bool freeze_rotation = false;
};

inline BodyConfig read_body_config(const RigidBody& rb) {
    return {rb.mass, rb.is_kinematic, rb.use_gravity, rb.freeze_rotation};
}

// Bit for bit, like same_config().
inline bool same_body_config(const BodyConfig& a, const BodyConfig& b) {
    return same_bits(a.mass, b.mass) &&
           a.kinematic == b.kinematic && a.gravity == b.gravity && a.freeze_rotation == b.freeze_rotation;
}

struct BodyRecord {
    RigidBody* rigid = nullptr;
    BodyConfig config;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<KinematicPose> motion;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRecord*> children;  // by compound child index
    Vec3 position;                          // object pose last taken in or written
    Quat rotation;
    Vec3 written_velocity;                  // RigidBody::velocity as last given to or taken from Bullet
    Vec3 step_velocity;                     // velocity at the start of the last step
    bool in_bullet = false;
    bool bad_pose_logged = false;
    bool bad_velocity_logged = false;
    float bad_drag_logged = 0;              // the bad drag value last reported

    bool dynamic() const { return !config.kinematic; }
};

// A touching pair, named by the serials of its two colliders (lower first).
using PairKey = std::pair<std::uint64_t, std::uint64_t>;

struct ContactEvent {
    enum class Kind { TriggerEnter, TriggerExit, CollisionEnter } kind;
    Ref<Collider> a, b;
    Vec3 point;
    Vec3 normal;  // from b towards a
    Vec3 velocity_a, velocity_b;
};

// Which pairs touched at the end of the last step, and the calls that are due because of it.
class Contacts {
public:
    void scan(Physics::World& world);
    void deliver(Physics::World& world);
    void forget(std::uint64_t serial);
    void clear() {
        touching_.clear();
        pending_.clear();
    }

private:
    struct Touch {
        bool trigger = false;
        Ref<Collider> a, b;
    };
    std::map<PairKey, Touch> touching_;
    std::vector<ContactEvent> pending_;
};

// Pairs of colliders told to ignore each other.
class IgnoreSet {
public:
    bool empty() const { return pairs_.empty(); }
    bool contains(const Collider* a, const Collider* b) const {
        return !pairs_.empty() && pairs_.count(key(a, b)) > 0;
    }
    void set(const Collider* a, const Collider* b, bool ignore) {
        if (ignore) pairs_.insert(key(a, b));
        else pairs_.erase(key(a, b));
    }
    void forget(const Collider* c);

private:
    static std::pair<const Collider*, const Collider*> key(const Collider* a, const Collider* b) {
        return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
    }
    std::set<std::pair<const Collider*, const Collider*>> pairs_;
};

// Broadphase groups of our Bullet objects, so the pair filter turns most pairs down without reading
// their records (crowds of enemies' hit boxes overlap each other all the time). Every group keeps
// Bullet's default bit, which the ray and shape queries' default filters look for.
namespace pair_group {
constexpr int ours = 1 << 10, dynamic = 1 << 11, trigger = 1 << 12, moving = 1 << 13;
inline int of(bool is_dynamic, bool is_trigger, bool is_moving) {
    return btBroadphaseProxy::DefaultFilter | ours | (is_dynamic ? dynamic : 0) | (is_trigger ? trigger : 0) |
           (is_moving ? moving : 0);
}
}  // namespace pair_group

// Bullet's tree broadphase, which skips the search for new pairs when a plain solid collider (no body,
// not a trigger) is moved while nothing it could pair with is in the world: such a collider pairs only
// with dynamic bodies and moving triggers (see PairFilter), so a crowd of enemies' hit boxes moving
// among each other costs tree updates only. Anything else that joins (or a dynamic body's own moves)
// still searches both trees, so no wanted pair is lost.
class PairingBroadphase : public btDbvtBroadphase {
public:
    btBroadphaseProxy* createProxy(const btVector3& aabb_min, const btVector3& aabb_max, int shape_type, void* user,
                                   int group, int mask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabb_min, const btVector3& aabb_max,
                 btDispatcher* dispatcher) override;

private:
    static bool pairs_with_plain(int group);
    int pairing_proxies_ = 0;  // proxies a plain solid collider can pair with
};

// Decides which pairs of Bullet objects are worth testing at all.
class PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(Physics::World& w) : world_(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

private:
    Physics::World& world_;
};

struct SweepHit {
    float fraction = 1;
    Vec3 normal;
    ColliderRecord* record = nullptr;
};

struct Penetration {
    Vec3 normal;  // out of the other collider, towards the swept one
    float depth = 0;
};

struct Physics::World {
    explicit World(Engine& engine);
    ~World();

    Engine& engine;
    std::unique_ptr<btDefaultCollisionConfiguration> collision_config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<PairingBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
    PairFilter filter{*this};

    std::vector<std::unique_ptr<ColliderRecord>> colliders;  // in joining order
    std::unordered_map<const Collider*, ColliderRecord*> collider_index;
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::unordered_map<const Object*, BodyRecord*> body_index;
    IgnoreSet ignored;
    Contacts contacts;
    std::uint64_t next_serial = 1;
    std::uint64_t steps = 0;
    std::pair<unsigned long long, std::uint64_t> synced_at{~0ull, ~0ull};
    std::uint64_t synced_pose_changes = ~0ull;  // Object::pose_changes() at the end of the last sync

    // --- membership (world.cpp)
    ColliderRecord* find(const Collider& c) const;
    BodyRecord* find_body(const Object& o) const;
    // Brings the Bullet side of o in line with the components it carries now.
    void refresh(Object& o);
    // A component is going away for good.
    void forget(Component& c);

    // --- keeping up with the scene (world.cpp)
    void sync();
    void sync_if_stale() {
        if (synced_at != epoch()) sync();
    }
    std::pair<unsigned long long, std::uint64_t> epoch() const;
    void step(float dt);
    void set_gravity(Vec3 g);

    // --- Bullet objects to records (world.cpp)
    ColliderRecord* resolve(const btCollisionObject* o, int child_index) const;
    Vec3 velocity_of(const ColliderRecord& r) const;
    btTransform world_transform(const ColliderRecord& r) const;
    // Moves a collider's own Bullet object to where its object is now (force: even if it seems unmoved).
    void sync_pose(ColliderRecord& r, bool force = false);
    // The same with the object's world pose already known.
    void sync_pose_to(ColliderRecord& r, Vec3 p, Quat q, bool force);

    // --- queries (queries.cpp)
    std::optional<RayHit> ray_cast(Vec3 origin, Vec3 direction, float max_distance, std::uint32_t mask,
                                   Triggers triggers, std::vector<RayHit>* all);
    std::vector<Collider*> overlap_sphere(Vec3 center, float radius, std::uint32_t mask, Triggers triggers);
    // A character's capsule swept between two centres against solid colliders it does not ignore.
    std::optional<SweepHit> sweep(const ColliderRecord& self, Vec3 from, Vec3 to);
    std::vector<Penetration> penetrations(ColliderRecord& self, Vec3 center);

private:
    void detach(ColliderRecord& r);
    void attach_standalone(ColliderRecord& r);
    void erase(ColliderRecord& r);
    void erase(BodyRecord& b);
    BodyRecord* refresh_body_record(Object& o);
    void refresh_collider(Collider& c, Object& o, BodyRecord* body, bool pose_ok, Vec3 pos, Quat rot);
    void build_body(BodyRecord& b, Object& o);
    void sync_body(BodyRecord& b);
    void write_back(BodyRecord& b);
};

// Whether a component takes part in the world now: enabled, its object active, not on its way out.
inline bool in_world(const Component& c) {
    auto& st = EngineAccess::state(c);
    return st.enabled_called && !st.destroy_pending && c.object().active_in_hierarchy();
}

}  // namespace eng
