/*
 * Gives the player's weapon list a gun or more reserve ammunition from an object in the level. On
 * first activation it finds the list and the entry for weaponNumber, and registers with the
 * off-screen indicator. PickUpItem then tops up an owned gun or hands over to take_new_gun, which
 * may first free a place through give_up. RemovePickup and DestroyWeapon both release stuck decals
 * and arrows before destroying the object. Gun state is read as a WeaponValues copy, so a change
 * counts once it is written back with set_values.
 */
#include "game/combat/weapon_pickup.h"

#include <algorithm>
#include <cmath>

#include "game/shared/saturate.h"
#include "platform/engine/physics.h"
#include "platform/offscreen_indicator.h"

namespace game {

namespace {
// Pickups are shown by the off-screen indicator as this kind (enemies use 0).
constexpr int pickup_indicator_kind = 1;
}  // namespace

void WeaponPickup::describe(eng::TypeBuilder<WeaponPickup>& t) {
    t.name("WeaponPickup");
    t.field("weaponObj", &WeaponPickup::weaponObj);
    t.runtime("myTransform", &WeaponPickup::myTransform);
    t.field("weaponNumber", &WeaponPickup::weaponNumber);
    t.field("weaponToDrop", &WeaponPickup::weaponToDrop);
    t.field("removeOnUse", &WeaponPickup::removeOnUse);
    t.field("startTime", &WeaponPickup::startTime);
    t.field("pickupSound", &WeaponPickup::pickupSound);
    t.field("fullSound", &WeaponPickup::fullSound);
    t.field("weaponPickupReticle", &WeaponPickup::weaponPickupReticle);
    t.field("NameOfItem", &WeaponPickup::NameOfItem);
    t.state("weapons", &WeaponPickup::weapons_);
    t.op("PickUpItem", &WeaponPickup::PickUpItem);
    t.op("DestroyWeapon", &WeaponPickup::DestroyWeapon);
    t.op("RemovePickup", &WeaponPickup::RemovePickup);
    t.op("FreePooledObjects", &WeaponPickup::FreePooledObjects);
}

void WeaponPickup::on_first_active() {
    myTransform = &object();
    weapons_ = engine().find_component<fps::WeaponList>();
    // An entry found by number replaces a weaponObj set in the scene; without a match the scene's
    // value stays, and PickUpItem looks the number up again before it gives anything.
    if (fps::WeaponList* list = weapons_.get())
        if (const int i = list->find_weapon(weaponNumber); i >= 0)
            if (fps::WeaponSlot* w = list->weapon(i)) weaponObj = &w->object();
    // The player walks through the gun instead of pushing it along.
    auto* collider = object().get_component<eng::Collider>();
    auto* body = engine().find_component<fps::PlayerDamage>();
    auto* capsule = body ? body->object().get_component<eng::CharacterBody>() : nullptr;
    if (collider && capsule) eng::physics(engine()).ignore_collision(*collider, *capsule);
    if (auto* indicator = engine().system<kits::OffscreenIndicator>()) indicator->add_target(object(), pickup_indicator_kind);
}

void WeaponPickup::PickUpItem() {
    fps::WeaponList* list = weapons_.get();
    fps::WeaponSlot* gun = weaponObj ? weaponObj->get_component<fps::WeaponSlot>() : nullptr;
    const int gun_index = list ? list->find_weapon(weaponNumber) : -1;
    if (!gun || gun_index < 0) {
        // Nothing to give: the pickup stays as it is, arrow included.
        engine().log().warn("WeaponPickup", object().path(), "the player has no weapon number " +
                               std::to_string(weaponNumber) + "; nothing taken");
        return;
    }
    fps::WeaponValues w = gun->values();
    if (w.owned) {
        // A top-up needs room in the reserve, a pickup that goes when used and a gun with no melee
        // swing delay; otherwise the full sound plays and nothing is given.
        if (w.reserve < w.max_reserve && removeOnUse && w.melee_swing_delay == 0) {
            // Adds one magazine, capped at the maximum: a reserve of 50 with a magazine of 30 and
            // a maximum of 60 gives 80, cut to 60. The sum is formed in long long so that it
            // cannot overflow before the cap.
            w.reserve = std::min(saturate(static_cast<long long>(w.reserve) + w.magazine_size), w.max_reserve);
            gun->set_values(w);
            RemovePickup();
        } else {
            play_here(fullSound);
        }
    } else {
        take_new_gun(*list, *gun, gun_index);
    }
    if (auto* indicator = engine().system<kits::OffscreenIndicator>()) indicator->remove_target(object());
}

void WeaponPickup::take_new_gun(fps::WeaponList& list, fps::WeaponSlot& gun, int gun_index) {
    const fps::WeaponValues w = gun.values();
    // Room is made only for a gun that counts towards the limit; one that does not is added even
    // when the player carries the full number.
    if (list.carried_count() == list.carry_limit() && w.counts_towards_limit) {
        const fps::WeaponSlot* current = list.current_weapon();
        if (current && current->values().droppable) {
            // The old gun falls into the level only if this pickup disappears and neither gun is
            // marked drop_leaves_copy; otherwise it is just taken away, so swapping at a pickup
            // that stays does not litter the level with copies.
            give_up(list, list.current_index(), removeOnUse && !w.drop_leaves_copy && !current->values().drop_leaves_copy);
        } else {
            auto droppable = [&](int i) {
                const fps::WeaponSlot* s = list.weapon(i);
                return s && s->values().owned && s->values().droppable;
            };
            // The search runs from the current slot to the end and then again from slot 0. With
            // slot 3 current out of 6 it tries 3, 4, 5, then 0, 1, 2. A negative current index
            // starts at 0.
            const int from = std::max(list.current_index(), 0);
            int found = -1;
            for (int i = from; i < list.weapon_count() && found < 0; ++i)
                if (droppable(i)) found = i;
            for (int i = 0; i < list.weapon_count() && found < 0; ++i)
                if (droppable(i)) found = i;
            if (found >= 0) weaponToDrop = found;
            give_up(list, weaponToDrop, removeOnUse && !w.drop_leaves_copy);
        }
    }
    // Read again after the exchange, so that writing it back does not restore values from before
    // another gun was given up.
    fps::WeaponValues taken = gun.values();
    taken.owned = true;
    // A gun from a pickup that stays is marked here, which makes a later exchange take it away
    // instead of dropping it.
    taken.drop_leaves_copy = !removeOnUse;
    gun.set_values(taken);
    list.start_routine(list.select_weapon(gun_index));
    list.recount_weapons();
    RemovePickup();
}

void WeaponPickup::give_up(fps::WeaponList& list, int index, bool drop) {
    if (drop) {
        list.drop_weapon(index);
        return;
    }
    fps::WeaponSlot* s = list.weapon(index);
    if (!s) return;
    fps::WeaponValues v = s->values();
    v.owned = false;
    v.drop_leaves_copy = false;
    s->set_values(v);
}

void WeaponPickup::play_here(const std::shared_ptr<const eng::AudioClip>& clip) {
    if (!clip) return;
    const eng::Vec3 at = myTransform ? myTransform->position() : object().position();
    eng::play_clip_at_point(engine(), clip, at, 0.75f, 1, 1, 1, 500);
}

void WeaponPickup::RemovePickup() {
    play_here(pickupSound);
    // A pickup that is not removed on use still plays its sound, then stays in place with whatever
    // is stuck in it.
    if (!removeOnUse) return;
    FreePooledObjects();
    engine().destroy(&object());
}

// What the player package left stuck in the pickup must not go with it: bullet holes back to their
// pool, arrows drop off.
void WeaponPickup::FreePooledObjects() {
    for (auto* decal : object().get_components_in_children<fps::StuckDecal>(true)) decal->return_to_pool();
    for (auto* arrow : object().get_components_in_children<fps::StuckArrow>(true)) arrow->fall();
}

eng::Routine WeaponPickup::DestroyWeapon(float waitTime) {
    // Comparisons with NaN are false, so the wait below would never end; the routine leaves at
    // once instead.
    if (std::isnan(waitTime)) {
        engine().log().warn("WeaponPickup", object().path(), "stay time that is not a number; it stays");
        co_return;
    }
    // The stay is counted from this call, replacing any earlier startTime: started at 12 with a
    // waitTime of 30, the pickup goes in the first frame later than 42.
    startTime = static_cast<float>(engine().time());
    while (!(engine().time() > startTime + waitTime)) co_await eng::next_frame();
    FreePooledObjects();
    engine().destroy(&object());
}

}  // namespace game
