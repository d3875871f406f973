#pragma once
// What the menus read from outside their subsystem: mission 0 of the live mission data, the flag the
// level's continue button sets, and the outside addresses built from the build settings.
#include <string>

#include "game/shared/level.h"
#include "platform/engine/engine.h"

namespace game::menus {

// Mission 0 of the live mission data, or nullptr when none is loaded.
const Mission* mission0(eng::Engine& engine);

// Reads and clears the flag that asks the menu to open on level selection.
bool take_next_flag();

// The store's page of the publisher, the store's page of this game, the privacy policy.
std::string developer_page(eng::Engine& engine);
std::string details_page(eng::Engine& engine);
std::string privacy_page(eng::Engine& engine);

}  // namespace game::menus
