/*
 * Forwards requests to receivers that may be absent: the loadout is looked up on each call, while
 * play takes the sound controller as a reference from its caller.
 */
#include "game/mission/outside_calls.h"

#include "platform/weapon_loadout.h"

namespace game::outside {

void setWeapon(eng::Engine& engine, int wID, int b) {
    if (auto* loadout = engine.find_component<WeaponLoadout>()) loadout->setWeapon(wID, b);
}

// The look-up by kind name yields a plain component, which is why play also names its operation by
// text.
eng::Component* find_sound_controller(eng::Engine& engine) { return engine.find_component("SoundController"); }

void play(const eng::Ref<eng::Component>& soundController, const char* operation) {
    if (soundController) soundController->call(operation);
}

}  // namespace game::outside
