#pragma once
// How the package's bullets, blasts and mines reach what they hit: the package's own damage receivers
// first, then the game's hit receiver on colliders of the hit-receiver layer; and the noise that alerts
// the game's characters around an impact or a blast.
#include <functional>

#include "platform/engine/engine.h"
#include "platform/engine/physics.h"
#include "platform/player_package.h"

namespace fps {

struct Hit {
    float damage = 0;
    eng::Vec3 direction;  // as the hook passes it on: a shot's unit direction, a blast's offset
    eng::Vec3 point;
    eng::Object* attacker = nullptr;
    bool melee = false;
};

// The package's own characters and props that take damage (its NPCs, explosive barrels).
class ShotTarget : public eng::Component {
public:
    virtual void take_hit(const Hit& hit) = 0;
};

// Bullet impacts alert the game's characters within this distance; explosives as they detonate, within
// the second.
constexpr float impact_alert_radius = 10.0f;
constexpr float explosion_alert_radius = 50.0f;
// An explosive's falloff below this much damage hurts nobody.
constexpr float explosive_least_damage = 1.0f;

// Delivers a hit on collider: every ShotTarget and the player's body on its object, then, on the
// hit-receiver layer, the first HitReceiver there. Returns whether anything took it.
bool deliver_hit(eng::Collider& collider, const Hit& hit);

// Calls setAlerted() once on every HitReceiver with a collider within radius of center. Returns how many.
int alert_receivers(eng::Engine& engine, eng::Vec3 center, float radius);

// The world position of a collider's shape.
eng::Vec3 collider_position(const eng::Collider& c);

// Whether the line from origin reaches target without a collider of some other hierarchy in between
// (colliders under source, the thing that blasts, never block).
bool reaches_directly(eng::Engine& engine, eng::Vec3 origin, const eng::Collider& target, const eng::Object* source);

// Every unobstructed collider within radius of origin (outside source's hierarchy) gets a hit of
// damage_at(its distance), with direction collider position − origin: an object with several colliders
// in reach is hit through each. Hits below least_damage (explosives drop those under 1.0; a mine drops
// none) and damage that is not a number are dropped.
void apply_blast(eng::Engine& engine, eng::Vec3 origin, float radius, eng::Object* source, float least_damage,
                 const std::function<float(float distance)>& damage_at);

}  // namespace fps
