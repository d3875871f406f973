/*
 * Shared by both body-part routers; the part's tag travels with the hit, so the owner can tell
 * where it landed.
 */
#include "game/combat/hit_routing.h"

namespace game {

TerroristAI* owning_enemy(const eng::Object& part) { return part.get_component_in_parent<TerroristAI>(); }

void route_enemy_hit(TerroristAI* owner, eng::AudioSource* head_shot, const eng::Object& part, float dmg, eng::Vec3 dir) {
    if (!part.compare_tag("Head")) {
        if (owner) owner->ApplyDamage(dmg, dir, part.tag());
        return;
    }
    // The incoming dmg is dropped: 10 arrives as 120.
    if (owner) owner->ApplyDamage(head_shot_damage, dir, part.tag());
    if (head_shot) head_shot->play();
}

}  // namespace game
