#pragma once
// The panels a menu screen switches between (UIManager's menus, StoreUIManager's submenus): the one
// opened fades in and then takes input, every other one is hidden at once.
#include <string>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/engine/ui.h"

namespace game::menus {

// Hides every panel whose object is not named name and returns the one that is (the last, should two
// be), or null when none is.
eng::CanvasGroup* show_only(const std::vector<eng::Ref<eng::CanvasGroup>>& panels, const std::string& name);

// One frame of fading panel in by step; once it is whole it takes input again and this returns true.
bool fade_in(eng::CanvasGroup& panel, float step);

}  // namespace game::menus
