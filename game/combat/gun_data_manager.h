#pragma once
// The in-level weapon loadout: gives the player the guns bought in the store three seconds into the
// level, equips the sniper rifle on sniper levels, keeps the HUD's ammunition read-out, gun picture and
// grenade count current, and trades extra ammunition for a full-screen ad.
#include <memory>
#include <vector>

#include "platform/engine/all.h"
#include "platform/engine/ui.h"
#include "platform/player_package.h"
#include "game/shared/weapon_loadout.h"

namespace game {

class GunDataManager : public eng::Component, public WeaponLoadout {
public:
    // Reserve bullets the start and each ad give.
    static constexpr int bonus_bullets = 40;

    eng::Ref<eng::Image> GunImage;
    eng::Ref<eng::Text> GunBullets;
    eng::Ref<eng::Text> grenadesTxt;
    eng::Ref<eng::Object> GrenadeBtnObj;
    int CurrentGunIndex = 0;
    std::vector<std::shared_ptr<const eng::Sprite>> GunIcons;
    eng::Ref<fps::WeaponList> Weapons;
    eng::Ref<eng::Object> netPanel;
    int totalBullets = 0;
    int clipBullet = 0;
    int weaponID = 0;
    int bullets = 0;
    // The current gun's name beside its picture, so the HUD names the gun before it has pictures.
    eng::Ref<eng::Text> gun_name_text;

    // The level controller's call on sniper levels, through the WeaponLoadout interface.
    void setWeapon(int wID, int b) override;
    void getBullets();
    void netPaneldisable();
    void updateWeaponPurchases();
    void setWwaponobj();

    void on_first_active() override;
    void on_frame() override;
    static void describe(eng::TypeBuilder<GunDataManager>& t);

private:
    fps::WeaponList* weapons();
    void refresh_hud(fps::WeaponList& list);
};

}  // namespace game
