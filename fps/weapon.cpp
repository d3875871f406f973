/*
 * Runs the trigger, ammunition and hits of one weapon. Each frame the current weapon reads the
 * input its inventory holds, and either reloads, starts a delayed swing or fires a shot at once;
 * swings and shots both end in the same ray cast from the camera. Reloads and swings are routines
 * that wait on the engine's clock, while a flag and the time of the next attack keep actions from
 * overlapping. The counters of attacks and hits only rise, so other components can notice a new
 * attack by comparing them.
 */
#include "fps/weapon.h"

#include <algorithm>
#include <cmath>

#include "fps/hits.h"
#include "fps/impact_effects.h"
#include "fps/player_input.h"
#include "fps/player_look.h"
#include "fps/weapon_inventory.h"
#include "fps/weapon_view.h"
#include "platform/engine/look.h"

namespace fps {

void Weapon::describe(eng::TypeBuilder<Weapon>& t) {
    t.name("FpsWeapon");
    t.field("values", &Weapon::weapon_values);
    t.field("name", &Weapon::name);
    t.field("fire_rate", &Weapon::fire_rate);
    t.field("automatic", &Weapon::automatic);
    t.field("damage", &Weapon::damage);
    t.field("melee_damage", &Weapon::melee_damage);
    t.field("range", &Weapon::range);
    t.field("melee_range", &Weapon::melee_range);
    t.field("reload_time", &Weapon::reload_time);
    t.field("fire_sound", &Weapon::fire_sound);
    t.field("reload_sound", &Weapon::reload_sound);
    t.field("empty_sound", &Weapon::empty_sound);
    t.field("pickup_template", &Weapon::pickup_template);
    t.field("tracer", &Weapon::tracer);
    t.field("zoom_field_of_view", &Weapon::zoom_field_of_view);
    t.field("scope", &Weapon::scope);
    t.field("view_model", &Weapon::view_model);
    t.state("inventory", &Weapon::inventory_);
    t.state("impact_effects", &Weapon::impact_effects_);
    t.state("next_attack", &Weapon::next_attack_);
    t.state("trigger_released", &Weapon::trigger_released_);
    t.state("reloading", &Weapon::reloading_);
    t.state("attacks", &Weapon::attacks_);
    t.state("hits", &Weapon::hits_);
}

// The first failed check gives the reason, and why is left untouched on success. A magazine of 31
// with a size of 30 is refused. The swing delay needs the finite test because a NaN compares false
// with 0 and would pass the second test alone.
bool valid_weapon_values(const WeaponValues& v, const char*& why) {
    if (v.magazine < 0 || v.magazine_size < 0 || v.reserve < 0 || v.max_reserve < 0) why = "a count below 0";
    else if (v.magazine > v.magazine_size) why = "a magazine above its size";
    else if (!std::isfinite(v.melee_swing_delay) || v.melee_swing_delay < 0) why = "a bad melee swing delay";
    else return true;
    return false;
}

// All or nothing: refused values leave the present ones as they were.
bool Weapon::set_values(const WeaponValues& v) {
    const char* why = "";
    if (!valid_weapon_values(v, why)) {
        engine().log().warn("FpsWeapon", object().path(), std::string("values with ") + why + " refused");
        return false;
    }
    weapon_values = v;
    return true;
}

// Configured values are mended rather than refused, since there are no earlier ones to keep. One
// bad value empties both counts: a magazine of 40 with a size of 30 and a reserve of 90 becomes 0
// of 30 with no reserve.
void Weapon::on_created() {
    inventory_ = object().get_component_in_parent<WeaponInventory>();
    const char* why = "";
    if (!valid_weapon_values(weapon_values, why)) {
        engine().log().warn("FpsWeapon", object().path(), std::string("configured with ") + why +
                               "; counts set to 0");
        weapon_values.magazine = weapon_values.reserve = 0;
        weapon_values.magazine_size = std::max(weapon_values.magazine_size, 0);
        weapon_values.max_reserve = std::max(weapon_values.max_reserve, 0);
        if (!std::isfinite(weapon_values.melee_swing_delay) || weapon_values.melee_swing_delay < 0)
            weapon_values.melee_swing_delay = 0;
    }
}

// While the flag is set, start_reload() refuses and on_frame() holds fire, so it must not outlast
// a reload cut short by putting the weapon away.
void Weapon::on_disabled() { reloading_ = false; }

bool Weapon::start_reload() {
    WeaponValues& v = weapon_values;
    if (reloading_ || is_melee() || v.magazine >= v.magazine_size || v.reserve <= 0) return false;
    start_routine(reload());
    // Reads the flag that reload() sets before its first wait, so the result relies on the routine
    // having run that far inside start_routine.
    return reloading_;
}

eng::Routine Weapon::reload() {
    reloading_ = true;
    if (reload_sound) eng::play_clip_at_point(engine(), reload_sound, object().position());
    co_await eng::wait_seconds(reload_time);
    WeaponValues& v = weapon_values;
    // Worked out after the wait, so counts changed during the reload are respected. With a size of
    // 30, 12 in the magazine and 10 in reserve, min(18, 10) moves 10 rounds: 22 and 0. If the
    // magazine was filled meanwhile, nothing moves.
    const int taken = std::min(v.magazine_size - v.magazine, v.reserve);
    if (taken > 0) {
        v.magazine += taken;
        v.reserve -= taken;
    }
    reloading_ = false;
}

// The ray that decides the hit starts at the eye, so shots land where the camera points; the
// muzzle position serves only the flash and the tracer. Without an inventory or its look there is
// no eye to shoot from, and nothing happens.
void Weapon::fire_ray(float distance, float amount, bool melee, eng::Object* attacker) {
    if (!inventory_ || !inventory_->look) return;
    const eng::Object& eye = inventory_->look->object();
    const eng::Vec3 direction = eye.forward();
    // The muzzle flash in view at the gun in view's muzzle (or just ahead of the eye, where a gun in
    // view would end).
    eng::Vec3 muzzle = eye.position() + eye.rotation() * eng::Vec3{0.2f, -0.17f, 1.1f};
    if (const eng::Object* view = inventory_->look->weapon_view.get())
        if (const auto* shown = view->get_component<WeaponView>())
            if (auto at = shown->muzzle()) muzzle = *at;
    if (!melee) eng::flash(engine(), muzzle, 0.12f, {1, 0.85f, 0.4f, 1});
    auto hit = eng::physics(engine()).ray_cast(eye.position(), direction, distance);
    if (!melee && tracer) {
        // From the muzzle towards where the shot lands, or along the line of fire when it hits nothing.
        const eng::Vec3 end = hit ? hit->point : eye.position() + direction * distance;
        // A streak of almost no length has no usable direction, and scaling it to length 1 would
        // divide by nearly zero, so it is left out.
        eng::Vec3 along = end - muzzle;
        if (along.length() > 0.01f)
            eng::instantiate(engine(), tracer, muzzle, eng::Quat::look_rotation(along * (1.0f / along.length())));
    }
    if (!hit) return;
    const bool hurt = deliver_hit(*hit->collider, Hit{amount, direction, hit->point, attacker, melee});
    if (hurt) ++hits_;
    if (!melee) bullet_impact(engine(), *hit, &impact_effects_);
    if (hurt && inventory_) inventory_->show_hit_marker();
}

eng::Routine Weapon::swing(eng::Object* attacker) {
    // The attacker may be destroyed during the delay, so it is held by a Ref instead of the bare
    // pointer. The eye is read only when fire_ray() runs, so the blow goes where the camera points
    // after the delay.
    eng::Ref<eng::Object> who = attacker;
    co_await eng::wait_seconds(weapon_values.melee_swing_delay);
    fire_ray(melee_range, melee_damage, true, who.get());
}

void Weapon::on_frame() {
    if (!inventory_ || inventory_->current_weapon() != this || inventory_->switching()) return;
    PlayerInput* in = inventory_->input.get();
    PlayerDamage* body = inventory_->body.get();
    if (!in || (body && body->dead())) return;
    if (in->reload_press()) {
        // The press is used up whether or not a reload can start.
        in->consume_reload_press();
        start_reload();
    }
    if (!in->fire_hold()) {
        trigger_released_ = true;
        return;
    }
    const double now = engine().time();
    // Letting go sets trigger_released_ again, which is what a weapon that is not automatic needs
    // for its next shot.
    if ((!automatic && !trigger_released_) || now < next_attack_ || reloading_) return;
    eng::Object* attacker = body ? &body->object() : nullptr;
    if (is_melee()) {
        // The longer of the two times counts, so a new swing cannot begin before the last one has
        // struck: a fire_rate of 0.1 with a delay of 0.5 gives one swing per 0.5 seconds.
        next_attack_ = now + std::max<double>(fire_rate, weapon_values.melee_swing_delay);
        trigger_released_ = false;
        ++attacks_;
        start_routine(swing(attacker));
        return;
    }
    if (weapon_values.magazine <= 0) {
        // An empty gun reloads when fired, as granted guns must be; with nothing to reload it clicks,
        // once a press.
        if (!start_reload() && trigger_released_ && empty_sound)
            eng::play_clip_at_point(engine(), empty_sound, object().position(), 0.8f);
        // Keeps a held trigger from clicking every frame. After the reload an automatic gun fires
        // on while held; any other needs a new press.
        trigger_released_ = false;
        return;
    }
    --weapon_values.magazine;
    next_attack_ = now + fire_rate;
    trigger_released_ = false;
    ++attacks_;
    if (fire_sound) eng::play_clip_at_point(engine(), fire_sound, object().position());
    fire_ray(range, damage, false, attacker);
}

}  // namespace fps
