#pragma once
// A gun lying in the level (placed there, or dropped by a dead package character) that the player can
// take: it tops up the ammunition of a gun the player has, or adds the gun to the player's weapons,
// giving up another one when the carry limit is reached. Shown by an off-screen arrow.
#include <memory>
#include <string>

#include "platform/engine/all.h"
#include "platform/engine/audio.h"
#include "platform/engine/ui.h"
#include "platform/player_package.h"

namespace game {

class WeaponPickup : public fps::DroppedWeapon {
public:
    eng::Ref<eng::Object> weaponObj;  // the entry of the player's weapon list this pickup gives
    eng::Ref<eng::Object> myTransform;
    int weaponNumber = 0;
    int weaponToDrop = 0;
    bool removeOnUse = true;
    float startTime = 0;
    std::shared_ptr<const eng::AudioClip> pickupSound;
    std::shared_ptr<const eng::AudioClip> fullSound;
    std::shared_ptr<const eng::Sprite> weaponPickupReticle;
    std::string NameOfItem;

    std::string getNameOfItem() override { return NameOfItem; }
    // The package's pick-up reticle shows weaponPickupReticle while the player aims at a pickup that
    // goes when taken.
    std::shared_ptr<const eng::Sprite> reticle() const override { return removeOnUse ? weaponPickupReticle : nullptr; }
    void PickUpItem();
    eng::Routine DestroyWeapon(float waitTime) override;
    void RemovePickup();
    void FreePooledObjects();

    void on_first_active() override;
    static void describe(eng::TypeBuilder<WeaponPickup>& t);

private:
    void take_new_gun(fps::WeaponList& list, fps::WeaponSlot& gun, int gun_index);
    // Gives up a weapon to make room: dropped into the level, or taken away without leaving a copy.
    void give_up(fps::WeaponList& list, int index, bool drop);
    void play_here(const std::shared_ptr<const eng::AudioClip>& clip);

    eng::Ref<fps::WeaponList> weapons_;
};

}  // namespace game
