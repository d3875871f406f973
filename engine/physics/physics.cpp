// The physics service as the game sees it: queries, ignored pairs, gravity, and its part in the frame.
#include "platform/engine/physics.h"

#include <initializer_list>
#include <string>

#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"
#include "engine/value_checks.h"
#include "platform/engine/engine.h"

namespace eng {

Physics::Physics(Engine& engine) : world_(std::make_unique<World>(engine)) {}
// Defaulted here and not in the class, since deleting world_ needs World to be a complete type,
// which physics_world.h provides.
Physics::~Physics() = default;

std::optional<RayHit> Physics::ray_cast(Vec3 origin, Vec3 direction, float max_distance, std::uint32_t layer_mask,
                                        Triggers triggers) {
    // A null list asks for the nearest hit only, which lets the world walk the ray in growing
    // stretches (4, 8, 16 units and so on) and stop early.
    return world_->ray_cast(origin, direction, max_distance, layer_mask, triggers, nullptr);
}

std::vector<RayHit> Physics::ray_cast_all(Vec3 origin, Vec3 direction, float max_distance, std::uint32_t layer_mask,
                                          Triggers triggers) {
    std::vector<RayHit> all;
    // With a list the whole ray is searched, and the hits come sorted by distance, equal ones by
    // joining order. The returned nearest hit is dropped because it is also the front of the list.
    // A ray the world turns down leaves the list empty.
    world_->ray_cast(origin, direction, max_distance, layer_mask, triggers, &all);
    return all;
}

std::vector<Collider*> Physics::overlap_sphere(Vec3 center, float radius, std::uint32_t layer_mask, Triggers triggers) {
    // Colliders come in joining order, each once. A negative or NaN radius is logged; a zero or
    // infinite one quietly finds nothing.
    return world_->overlap_sphere(center, radius, layer_mask, triggers);
}

void Physics::ignore_collision(Collider& a, Collider& b, bool ignore) {
    // A collider cannot ignore itself, and asking for the state that already holds ends here,
    // which spares the rebuild of both objects.
    if (&a == &b || world_->ignored.contains(&a, &b) == ignore) return;
    world_->ignored.set(&a, &b, ignore);
    // Rebuilding both drops what Bullet remembers of the pair, and lets it find the pair again.
    if (world_->find(a)) world_->refresh(a.object());
    // refresh() works on a whole object, so two recorded colliders of one object need it only
    // once.
    if (world_->find(b) && &b.object() != &a.object()) world_->refresh(b.object());
}

bool Physics::is_collision_ignored(const Collider& a, const Collider& b) const {
    // The set orders the two addresses before looking, so (a, b) and (b, a) give the same answer.
    return world_->ignored.contains(&a, &b);
}

Vec3 Physics::gravity() const { return from_bt(world_->dynamics->getGravity()); }

void Physics::set_gravity(Vec3 g) {
    // A NaN or infinite value never reaches Bullet; the gravity set before stays in force.
    if (!finite(g)) {
        world_->engine.log().warn("physics", "", "gravity must be finite; ignored");
        return;
    }
    world_->set_gravity(g);
}

// Syncs unconditionally, unlike the queries, which sync only when the world's epoch has moved on
// since the last time.
void Physics::sync_transforms() { world_->sync(); }

std::size_t Physics::collider_count() const { return world_->colliders.size(); }
std::size_t Physics::body_count() const { return world_->bodies.size(); }

void Physics::physics_step(float step) { world_->step(step); }
void Physics::after_physics_step() { world_->contacts.deliver(*world_); }
// Records and ignored pairs hold components by raw address, so a destroyed one has to be dropped
// before its memory is used again.
void Physics::component_destroyed(Component& c) { world_->forget(c); }

// Finds the engine's physics service, or creates it on the first call. The engine owns it, so the
// reference is good only as long as the engine keeps that system.
Physics& physics(Engine& engine) {
    if (auto* p = engine.system<Physics>()) return *p;
    auto owned = std::make_unique<Physics>(engine);
    // Taken before the move, which leaves owned empty.
    Physics* p = owned.get();
    engine.add_system(std::move(owned));
    return *p;
}

namespace {
// The first problem of a list of checks, or "".
std::string first_of(std::initializer_list<std::string> problems) {
    // The checks in the list have all run by now; their order only decides which problem is
    // reported when several fail.
    for (const std::string& p : problems)
        if (!p.empty()) return p;
    return {};
}
}  // namespace

void register_physics_components() {
    register_type<BoxCollider>();
    register_type<SphereCollider>();
    register_type<CapsuleCollider>();
    register_type<TerrainCollider>();
    register_type<RigidBody>();
    register_type<CharacterBody>();
    // Values Bullet cannot take: sizes and offsets beyond the world turn the broadphase's bounds, and
    // then the poses of neighbouring bodies, into NaN.
    constexpr float far = max_world_extent;
    // Each check casts without testing the type, so the name it is registered under must be that
    // of the class it casts to. An empty string means the values are fine.
    add_value_check("BoxCollider", [](const Component& c) {
        auto& box = static_cast<const BoxCollider&>(c);
        return first_of({check_finite_within("center", box.center, far), check_finite_within("size", box.size, far)});
    });
    add_value_check("SphereCollider", [](const Component& c) {
        auto& sphere = static_cast<const SphereCollider&>(c);
        return first_of(
            {check_finite_within("center", sphere.center, far), check_finite_within("radius", sphere.radius, far)});
    });
    add_value_check("CapsuleCollider", [](const Component& c) {
        auto& capsule = static_cast<const CapsuleCollider&>(c);
        return first_of({check_finite_within("center", capsule.center, far),
                         check_finite_within("radius", capsule.radius, far),
                         check_finite_within("height", capsule.height, far)});
    });
    add_value_check("TerrainCollider", [](const Component& c) {
        return check_finite_within("center", static_cast<const TerrainCollider&>(c).center, far);
    });
    add_value_check("CharacterBody", [](const Component& c) {
        auto& body = static_cast<const CharacterBody&>(c);
        return first_of({check_finite_within("center", body.center, far), check_finite_within("radius", body.radius, far),
                         check_finite_within("height", body.height, far),
                         check_finite_within("step_offset", body.step_offset, far),
                         check_finite_within("slope_limit", body.slope_limit, far),
                         check_finite_within("skin_width", body.skin_width, far)});
    });
    // Mass has a limit of its own, 1e9, while the other values share the world's extent.
    add_value_check("RigidBody", [](const Component& c) {
        auto& rb = static_cast<const RigidBody&>(c);
        return first_of({check_finite_within("mass", rb.mass, 1e9f), check_finite_within("drag", rb.drag, far),
                         check_finite_within("angular_drag", rb.angular_drag, far),
                         check_finite_within("velocity", rb.velocity, far)});
    });
}

}  // namespace eng
