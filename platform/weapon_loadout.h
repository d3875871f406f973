#pragma once
// The in-level weapon loadout as the level controller calls it on sniper levels. A component base
// rather than an operation by name because the call carries two numbers: the controller finds it with
// engine.find_component<game::WeaponLoadout>() and calls setWeapon(7, the level's sniper bullets).
#include "platform/engine/component.h"

namespace game {

class WeaponLoadout : public eng::Component {
public:
    // Equips weapon slot wID one second later, with an empty magazine and b reserve bullets.
    virtual void setWeapon(int wID, int b) = 0;
};

}  // namespace game
