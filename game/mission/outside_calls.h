#pragma once
// The level's requests to subsystems outside mission play, whose headers mission code may not include:
// the weapon loadout (through its platform interface) and the sound controller (found by its kind
// name). A missing receiver skips the request. Ads go through the ad facade, Monotization.
#include "platform/engine.h"

namespace game::outside {

// GunDataManager.setWeapon(wID, b): equip weapon slot wID with b reserve bullets a second later.
void setWeapon(eng::Engine& engine, int wID, int b);

// The persistent sound controller, or nullptr.
eng::Component* find_sound_controller(eng::Engine& engine);
// Runs one of the sound controller's operations (InGamePlay, GameComplete, ...) if there is one.
void play(const eng::Ref<eng::Component>& soundController, const char* operation);

}  // namespace game::outside
