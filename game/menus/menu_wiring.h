#pragma once
// Wiring mistakes in a built scene that would silently break a menu screen: a button bound to nothing, a
// panel the code opens by name missing, overlay, list or character arrays shorter than the code indexes,
// level buttons without a level, store items outside the store's table or with a negative price.
// Used by the content checker; each problem names the object's path.
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace game::menus {

std::vector<std::string> menu_wiring_problems(const eng::Engine& engine);

}  // namespace game::menus
