// The physics service as the game sees it: queries, ignored pairs, gravity, and its part in the frame.
#include "platform/engine/physics.h"

#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"
#include "platform/engine/engine.h"

namespace eng {

Physics::Physics(Engine& engine) : world_(std::make_unique<World>(engine)) {}
Physics::~Physics() = default;

std::optional<RayHit> Physics::ray_cast(Vec3 origin, Vec3 direction, float max_distance, std::uint32_t layer_mask,
                                        Triggers triggers) {
    return world_->ray_cast(origin, direction, max_distance, layer_mask, triggers, nullptr);
}

std::vector<RayHit> Physics::ray_cast_all(Vec3 origin, Vec3 direction, float max_distance, std::uint32_t layer_mask,
                                          Triggers triggers) {
    std::vector<RayHit> all;
    world_->ray_cast(origin, direction, max_distance, layer_mask, triggers, &all);
    return all;
}

std::vector<Collider*> Physics::overlap_sphere(Vec3 center, float radius, std::uint32_t layer_mask, Triggers triggers) {
    return world_->overlap_sphere(center, radius, layer_mask, triggers);
}

void Physics::ignore_collision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b || world_->ignored.contains(&a, &b) == ignore) return;
    world_->ignored.set(&a, &b, ignore);
    // Rebuilding both drops what Bullet remembers of the pair, and lets it find the pair again.
    if (world_->find(a)) world_->refresh(a.object());
    if (world_->find(b) && &b.object() != &a.object()) world_->refresh(b.object());
}

bool Physics::is_collision_ignored(const Collider& a, const Collider& b) const {
    return world_->ignored.contains(&a, &b);
}

Vec3 Physics::gravity() const { return from_bt(world_->dynamics->getGravity()); }

void Physics::set_gravity(Vec3 g) {
    if (!finite(g)) {
        world_->engine.log().warning("physics: gravity must be finite; ignored");
        return;
    }
    world_->set_gravity(g);
}

void Physics::sync_transforms() { world_->sync(); }

void Physics::physics_step(float step) { world_->step(step); }
void Physics::after_physics_step() { world_->contacts.deliver(*world_); }
void Physics::component_destroyed(Component& c) { world_->forget(c); }

Physics& physics(Engine& engine) {
    if (auto* p = engine.system<Physics>()) return *p;
    auto owned = std::make_unique<Physics>(engine);
    Physics* p = owned.get();
    engine.add_system(std::move(owned));
    return *p;
}

void register_physics_components() {
    register_type<BoxCollider>();
    register_type<SphereCollider>();
    register_type<CapsuleCollider>();
    register_type<RigidBody>();
    register_type<CharacterBody>();
}

}  // namespace eng
