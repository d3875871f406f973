#pragma once
// The in-level weapon loadout as the level controller calls it on sniper levels: implemented by the
// combat's GunDataManager, found with engine.find_component<WeaponLoadout>().
namespace game {

class WeaponLoadout {
public:
    virtual ~WeaponLoadout() = default;
    // Equips weapon slot wID one second later, with an empty magazine and b reserve bullets.
    virtual void setWeapon(int wID, int b) = 0;
};

}  // namespace game
