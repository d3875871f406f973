/*
 * Fills the player's weapon slots from the saved purchases and mirrors them on the HUD. A slot is
 * changed by copying its values, editing the copy and handing it back with set_values; without
 * that last step the change is lost. Two delayed calls do the equipping: on_first_active schedules
 * updateWeaponPurchases, and setWeapon stores a request that setWwaponobj carries out later. The
 * frame update only reads the slots.
 */
#include "game/combat/gun_data_manager.h"
#include "game/ads/monotization.h"

#include <string>

#include "game/shared/saturate.h"

namespace game {

namespace {

// The store's guns in the order their ownership keys are granted, with their weapon slots.
struct GunKey {
    const char* key;
    int slot;
};
// These entries cover slots 3 to 7; slots 1 and 2 are granted only through "UnlockAllGuns".
constexpr GunKey bought_guns[] = {{"MP5", 4}, {"Shotgun", 3}, {"M4Rifle", 6}, {"AK47", 5}, {"SniperRifle", 7}};
constexpr int first_store_slot = 1;
constexpr int last_store_slot = 7;

// Exactly 1 counts as owned; any other saved value does not.
bool owns(eng::Engine& engine, const char* key) { return engine.prefs().get_int(key) == 1; }

// Owned with a full reserve and an empty magazine: a granted gun is reloaded before its first shot.
void grant(fps::WeaponSlot* w) {
    // A missing slot is ignored, so callers can pass the result of list->weapon() unchecked.
    if (!w) return;
    fps::WeaponValues v = w->values();
    v.owned = true;
    v.magazine = 0;
    v.reserve = v.max_reserve;
    w->set_values(v);
}

void add_reserve(fps::WeaponSlot* w, int bullets) {
    if (!w) return;
    fps::WeaponValues v = w->values();
    // Added as long long, because the sum of two ints can overflow before saturate sees it. The
    // sum is not held to max_reserve: 100 in reserve plus 40 gives 140.
    v.reserve = saturate(static_cast<long long>(v.reserve) + bullets);
    w->set_values(v);
}

}  // namespace

void GunDataManager::describe(eng::TypeBuilder<GunDataManager>& t) {
    t.name("GunDataManager");
    t.implements<WeaponLoadout>("WeaponLoadout");
    t.field("GunImage", &GunDataManager::GunImage);
    t.field("GunBullets", &GunDataManager::GunBullets);
    t.field("grenadesTxt", &GunDataManager::grenadesTxt);
    t.field("GrenadeBtnObj", &GunDataManager::GrenadeBtnObj);
    t.field("CurrentGunIndex", &GunDataManager::CurrentGunIndex);
    t.field("GunIcons", &GunDataManager::GunIcons);
    t.field("Weapons", &GunDataManager::Weapons);
    t.field("netPanel", &GunDataManager::netPanel);
    t.field("totalBullets", &GunDataManager::totalBullets);
    t.field("clipBullet", &GunDataManager::clipBullet);
    t.field("weaponID", &GunDataManager::weaponID);
    t.field("bullets", &GunDataManager::bullets);
    t.field("gun_name_text", &GunDataManager::gun_name_text);
    t.op("getBullets", &GunDataManager::getBullets);
    t.op("netPaneldisable", &GunDataManager::netPaneldisable);
    t.op("updateWeaponPurchases", &GunDataManager::updateWeaponPurchases);
    t.op("setWwaponobj", &GunDataManager::setWwaponobj);
}

// Searches the scene only while no list is held, and tries again on the next call if none was
// found. Callers must handle nullptr.
fps::WeaponList* GunDataManager::weapons() {
    if (!Weapons) Weapons = engine().find_component<fps::WeaponList>();
    return Weapons.get();
}

void GunDataManager::on_first_active() {
    if (fps::WeaponList* list = weapons()) add_reserve(list->current_weapon(), bonus_bullets);
    // Comes after the bonus: a gun granted then has its reserve set to max_reserve, whatever the
    // bonus added.
    invoke(&GunDataManager::updateWeaponPurchases, 3);
}

void GunDataManager::updateWeaponPurchases() {
    fps::WeaponList* list = weapons();
    if (!list) {
        engine().log().warn("GunDataManager", "", "no weapon inventory in the scene; no guns granted");
        return;
    }
    for (const GunKey& g : bought_guns)
        if (owns(engine(), g.key)) grant(list->weapon(g.slot));
    // Grenades do not go through grant(), which would set their magazine to 0; here the magazine
    // stays as it is.
    fps::WeaponSlot* grenade = list->grenade_weapon();
    if (grenade && owns(engine(), "Grenades")) {
        fps::WeaponValues v = grenade->values();
        v.owned = true;
        v.reserve = v.max_reserve;
        grenade->set_values(v);
    }
    // Both ends are included. Guns already granted above are granted again with the same result,
    // since grant() sets values and does not add to them.
    if (owns(engine(), "UnlockAllGuns"))
        for (int slot = first_store_slot; slot <= last_store_slot; ++slot) grant(list->weapon(slot));
    // Read back from the slot after the grants, so grenades granted in this call already show the
    // button. Without a grenade slot it is hidden.
    if (GrenadeBtnObj) GrenadeBtnObj->set_active(grenade && grenade->values().owned);
}

// Only records the request. A second call before the delayed one runs replaces both values, as
// setWwaponobj reads them from the fields.
void GunDataManager::setWeapon(int wID, int b) {
    weaponID = wID;
    bullets = b;
    engine().log().info(std::to_string(wID) + "   " + std::to_string(b));
    // Called for its side effect: it stores the list in Weapons, which lets on_frame refresh the
    // HUD.
    weapons();
    invoke(&GunDataManager::setWwaponobj, 1);
}

void GunDataManager::setWwaponobj() {
    fps::WeaponList* list = weapons();
    fps::WeaponSlot* w = list ? list->weapon(weaponID) : nullptr;
    if (!w) {
        if (!list) engine().log().warn("GunDataManager", "", "no weapon inventory in the scene; slot not equipped");
        return;
    }
    // Ownership is written first, so select_weapon already finds the slot owned.
    fps::WeaponValues v = w->values();
    v.owned = true;
    w->set_values(v);
    // Ends a selection still running from an earlier request, so that two do not overlap.
    stop_all_routines();
    start_routine(list->select_weapon(weaponID));
    // Read afresh, because starting the selection may have changed the slot and writing back the
    // older copy would undo that. After setWeapon(7, 20), slot 7 is owned with an empty magazine
    // and 20 in reserve.
    v = w->values();
    v.magazine = 0;
    v.reserve = bullets;
    w->set_values(v);
}

void GunDataManager::getBullets() {
    Monotization::LoadAds();
    if (engine().device().reachability != eng::Reachability::NotReachable) {
        Monotization::ShowAds(true);
        // The reward does not wait for the ad to finish.
        if (fps::WeaponList* list = weapons()) add_reserve(list->current_weapon(), bonus_bullets);
    } else {
        engine().log().info("Error. Check internet connection!");
        if (netPanel) netPanel->set_active(true);
        invoke(&GunDataManager::netPaneldisable, 1.5f);
    }
    Monotization::LoadAds();
}

void GunDataManager::netPaneldisable() {
    if (netPanel) netPanel->set_active(false);
}

// Uses the stored reference and not weapons(), which would search the scene every frame while
// there is no list.
void GunDataManager::on_frame() {
    if (fps::WeaponList* list = Weapons.get()) refresh_hud(*list);
}

void GunDataManager::refresh_hud(fps::WeaponList& list) {
    if (const fps::WeaponSlot* current = list.current_weapon()) {
        if (gun_name_text && gun_name_text->text != current->display_name()) gun_name_text->text = current->display_name();
        const fps::WeaponValues& v = current->values();
        // The text is rebuilt only when a number has changed; 30 in the magazine and 90 in reserve
        // read "30/90".
        if (v.magazine != clipBullet || v.reserve != totalBullets) {
            clipBullet = v.magazine;
            totalBullets = v.reserve;
            if (GunBullets) GunBullets->text = std::to_string(clipBullet) + "/" + std::to_string(totalBullets);
        }
    }
    const int index = list.current_index();
    if (index != CurrentGunIndex) {
        // Remembered even when GunIcons has no entry for the index; the previous picture then
        // stays.
        CurrentGunIndex = index;
        if (GunImage && index >= 0 && index < static_cast<int>(GunIcons.size()))
            GunImage->sprite = GunIcons[static_cast<std::size_t>(index)];
    }
    if (const fps::WeaponSlot* grenade = list.grenade_weapon(); grenade && grenade->values().owned && grenadesTxt)
        grenadesTxt->text = std::to_string(grenade->values().reserve);
}

}  // namespace game
