#pragma once
// The menus' diagnostic line: the component kind and its object's path, then what was refused and why.
#include <string>
#include <string_view>

#include "platform/engine/component.h"

namespace game::menus {

void warn(const eng::Component& c, std::string_view kind, std::string_view what);

}  // namespace game::menus
