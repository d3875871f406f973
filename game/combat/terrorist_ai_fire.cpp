// TerroristAI's physics step: the shots. The frame decides whether the enemy may fire; the step only
// reads that, casts the ray at the player and fires at the fire rate.
#include "game/combat/combat_random.h"
#include "game/combat/terrorist_ai.h"
#include "platform/player_package.h"

namespace game {

namespace {
constexpr float shot_range = 100;
// Shots aim this far above the player's position.
constexpr eng::Vec3 aim_offset{0, 0.5f, 0};
}  // namespace

void TerroristAI::show_muzzle(bool shown) {
    if (muzzle) muzzle->set_active(shown);
}

void TerroristAI::on_physics_step() {
    if (!CanFire || CanFreez || isDead || !PlayerTarget || !muzzle) {
        show_muzzle(false);
        return;
    }
    const eng::Vec3 from = muzzle->position();
    const eng::Vec3 aim = PlayerTarget->position() + aim_offset - from;
    OnHit = eng::physics(engine()).ray_cast(from, aim, shot_range);
    // A blocked line of fire fires nothing and brings the next shot no closer.
    if (!OnHit || !OnHit->object->compare_tag("Player")) return;
    _fireRateCounter += engine().delta_time();
    if (_fireRateCounter >= FireRate) {
        _fireRateCounter = 0;
        fire_shot(aim);
    } else {
        show_muzzle(false);
    }
}

void TerroristAI::fire_shot(eng::Vec3 aim) {
    if (Audios && FireSound) Audios->play_one_shot(FireSound);
    show_muzzle(true);
    if (auto* body = PlayerTarget->get_component<fps::PlayerDamage>()) body->apply_damage(PlayerDamageApply, nullptr, false);
    if (BulletEffect) {
        const eng::Vec3 stray{combat_random::range(0, 0.25f), combat_random::range(0, 0.8f), combat_random::range(0, 0.25f)};
        eng::instantiate(engine(), BulletEffect, muzzle->position(), eng::Quat::look_rotation(aim + stray));
    }
}

}  // namespace game
