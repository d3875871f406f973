/*
 * Each function searches the loaded scenes afresh and keeps no reference, so nothing here goes
 * stale when scenes change.
 */
#include "game/mission/player_package.h"

namespace game::player_package {

void enableJoystick(eng::Engine& engine, bool enable) {
    if (auto* input = engine.find_component<fps::PlayerInputControls>()) input->enableJoystick(enable);
}

void allowSlomoEffetct(eng::Engine& engine, bool allow, float forTime) {
    if (auto* input = engine.find_component<fps::PlayerInputControls>()) input->allowSlomoEffetct(allow, forTime);
}

// Returns a raw pointer, which does not turn null when the component is destroyed as an eng::Ref
// does.
fps::LookControls* find_look_component(eng::Engine& engine) { return engine.find_component<fps::LookControls>(); }

}  // namespace game::player_package
