#pragma once
// Physics: colliders, bodies and layers (the headers included below), and the queries of the world.
//
// The world steps once per fixed step of the engine (Engine::fixed_step(), which may change at any time):
// poses of moved objects and changed fields are taken in, dynamic bodies move, their poses are written
// back to their objects, and the contact calls of the colliders follow. Queries see the world as it was
// brought up to date at the first query of the current frame or physics step; sync_transforms() brings it
// up to date at once for a caller that has just moved things and queries again.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/field_codec.h"
#include "platform/engine/math.h"
#include "platform/engine/physics_bodies.h"
#include "platform/engine/physics_colliders.h"
#include "platform/engine/physics_layers.h"
#include "platform/engine/system.h"

namespace eng {

class Engine;

// Whether a query hits trigger colliders.
enum class Triggers { Ignore, Hit };

// What a ray reached. The pointers stay valid until the end of the frame; keep a Ref to hold on longer.
struct RayHit {
    Collider* collider = nullptr;
    Object* object = nullptr;  // the collider's object
    Vec3 point;                // world space
    Vec3 normal;               // unit surface normal at the point
    float distance = 0;        // from the ray's origin
};

// A hit kept by a component, as tools read it: the point, the normal and the distance. The object is
// left out: its pointer may outlive the object by the time a tool reads the field.
template <>
struct Codec<RayHit> {
    static Value write(const RayHit& h, const FieldContext* ctx) {
        return Value::Map{{"point", Codec<Vec3>::write(h.point, ctx)},
                          {"normal", Codec<Vec3>::write(h.normal, ctx)},
                          {"distance", Codec<float>::write(h.distance, ctx)}};
    }
    static std::string type_name() { return "ray-cast hit"; }
};

// The physics service of one engine; reached through physics(engine).
class Physics final : public System {
public:
    explicit Physics(Engine& engine);
    ~Physics() override;

    // The nearest collider on the ray from origin along direction (any length), within max_distance,
    // on a layer in layer_mask. Colliders the ray starts inside are not hit. A zero or non-finite
    // direction or origin, or a max_distance that is not positive, hits nothing; an infinite
    // max_distance reaches 10 000 units.
    std::optional<RayHit> ray_cast(Vec3 origin, Vec3 direction,
                                   float max_distance = std::numeric_limits<float>::infinity(),
                                   std::uint32_t layer_mask = all_layers, Triggers triggers = Triggers::Ignore);
    // Every collider on the ray, nearest first.
    std::vector<RayHit> ray_cast_all(Vec3 origin, Vec3 direction,
                                     float max_distance = std::numeric_limits<float>::infinity(),
                                     std::uint32_t layer_mask = all_layers, Triggers triggers = Triggers::Ignore);
    // Every collider that overlaps the sphere, in the order they joined the world. A radius that is not
    // positive, or a non-finite centre, finds nothing.
    std::vector<Collider*> overlap_sphere(Vec3 center, float radius, std::uint32_t layer_mask = all_layers,
                                          Triggers triggers = Triggers::Ignore);

    // Two colliders stop touching each other (no push, no contact calls, a character walks through)
    // until told otherwise; it lasts while both exist, across disabling and deactivation. Queries still
    // see both.
    void ignore_collision(Collider& a, Collider& b, bool ignore = true);
    bool is_collision_ignored(const Collider& a, const Collider& b) const;

    Vec3 gravity() const;
    // A non-finite gravity is logged and ignored.
    void set_gravity(Vec3 g);

    // Takes in moved objects and changed fields now.
    void sync_transforms();

    // What the world holds, for tools: colliders taking part, and bodies (each RigidBody moving the
    // colliders of its object).
    std::size_t collider_count() const;
    std::size_t body_count() const;

    // --- System
    void physics_step(float step) override;
    void after_physics_step() override;
    void component_destroyed(Component& c) override;

    // Engine bookkeeping: the world behind the queries.
    struct World;
    World& world() { return *world_; }

private:
    std::unique_ptr<World> world_;
};

// The engine's physics, added on first use.
Physics& physics(Engine& engine);

// Registers BoxCollider, SphereCollider, CapsuleCollider, RigidBody and CharacterBody.
void register_physics_components();

}  // namespace eng
