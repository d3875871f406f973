#include "game/mission/outside_calls.h"

#include "platform/weapon_loadout.h"

namespace game::outside {

namespace {
void send_to_main_camera(eng::Engine& engine, const char* operation, const eng::Value& argument = {}) {
    if (eng::Object* camera = engine.find("Main Camera")) camera->send(operation, argument);
}
}  // namespace

void LoadAds(eng::Engine& engine) { send_to_main_camera(engine, "LoadAd"); }

void ShowAds(eng::Engine& engine, bool lvlEnd) { send_to_main_camera(engine, "ShowAd", lvlEnd); }

void setWeapon(eng::Engine& engine, int wID, int b) {
    if (auto* loadout = engine.find_component<WeaponLoadout>()) loadout->setWeapon(wID, b);
}

eng::Component* find_sound_controller(eng::Engine& engine) { return engine.find_component("SoundController"); }

void play(const eng::Ref<eng::Component>& soundController, const char* operation) {
    if (soundController) soundController->call(operation);
}

}  // namespace game::outside
