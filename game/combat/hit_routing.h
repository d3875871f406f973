#pragma once
// What the body-part routers do with a hit on an enemy: a hit on the part tagged "Head" becomes the
// fixed head-shot damage with its own sound; any other hit passes on unchanged.
#include "game/combat/terrorist_ai.h"
#include "platform/engine/audio.h"

namespace game {

// More than an enemy's default health: one head shot kills.
constexpr float head_shot_damage = 120;

// The enemy a body part belongs to: the nearest TerroristAI on it or above it, or nullptr.
TerroristAI* owning_enemy(const eng::Object& part);

// Passes a hit on part to owner. Without an owner nothing is passed on; the head-shot sound still plays.
void route_enemy_hit(TerroristAI* owner, eng::AudioSource* head_shot, const eng::Object& part, float dmg, eng::Vec3 dir);

}  // namespace game
