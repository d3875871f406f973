#pragma once
// The package's ammunition item, on an object tagged "Usable": picking it up tops up the reserve of the
// player's weapon with its weapon number, up to that weapon's maximum. Nothing happens (and it stays)
// when the player does not own that weapon or its reserve is full.
#include <string>

#include "platform/engine/component_type.h"
#include "platform/engine/engine.h"
#include "platform/player_package.h"

namespace fps {

class AmmoPickup : public UsableItem {
public:
    std::string item_name = "Ammo";
    int weapon_number = 0;
    int amount = 30;
    bool remove_on_use = true;

    std::string getNameOfItem() override { return item_name; }
    void PickUpItem();

    static void describe(eng::TypeBuilder<AmmoPickup>& t);
};

}  // namespace fps
