/*
 * Finds the player's weapon by number and tops up its reserve, working on a copy of the weapon's
 * values that is written back at the end. A missing weapon list and a missing weapon give the same
 * warning.
 */
#include "fps/ammo_pickup.h"

#include <algorithm>

namespace fps {

void AmmoPickup::describe(eng::TypeBuilder<AmmoPickup>& t) {
    t.name("FpsAmmoPickup");
    t.field("item_name", &AmmoPickup::item_name);
    t.field("weapon_number", &AmmoPickup::weapon_number);
    t.field("amount", &AmmoPickup::amount);
    t.field("remove_on_use", &AmmoPickup::remove_on_use);
    t.op("PickUpItem", &AmmoPickup::PickUpItem);
}

void AmmoPickup::PickUpItem() {
    auto* list = engine().find_component<WeaponList>();
    const int index = list ? list->find_weapon(weapon_number) : -1;
    WeaponSlot* w = index >= 0 ? list->weapon(index) : nullptr;
    if (!w) {
        engine().log().warn("FpsAmmoPickup", "", std::string("the player has no weapon number ") + std::to_string(weapon_number));
        return;
    }
    WeaponValues v = w->values();
    if (!v.owned || v.reserve >= v.max_reserve || amount <= 0) return;
    // Added as long long so a huge amount cannot overflow; 80 plus 30 with a maximum of 100 gives
    // 100.
    v.reserve = static_cast<int>(std::min<long long>(static_cast<long long>(v.reserve) + amount, v.max_reserve));
    w->set_values(v);
    if (remove_on_use) engine().destroy(&object());
}

}  // namespace fps
