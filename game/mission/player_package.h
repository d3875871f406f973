#pragma once
// The level's calls into the first-person player package: the movement joystick, the last kill's
// slow-motion window and the look sensitivity. The package's input and look components are found among
// the loaded scenes; a scene without them skips the calls.
#include "platform/engine.h"
#include "platform/player_package.h"

namespace game::player_package {

// The movement joystick on or off (off on sniper levels).
void enableJoystick(eng::Engine& engine, bool enable);
// Holds the package's slow-motion request for forTime seconds of real time; the package calls the
// status listener's CheckGameStatus() when the window ends.
void allowSlomoEffetct(eng::Engine& engine, bool allow, float forTime);
// The look component, or nullptr.
fps::LookControls* find_look_component(eng::Engine& engine);

}  // namespace game::player_package
