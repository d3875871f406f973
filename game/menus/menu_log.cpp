/*
 * Writes a warning as the kind, the object's quoted path and the message, so the log shows which
 * object it concerns.
 */
#include "game/menus/menu_log.h"

#include "platform/engine/engine.h"
#include "platform/engine/object.h"

namespace game::menus {

void warn(const eng::Component& c, std::string_view kind, std::string_view what) {
    c.engine().log().warning(std::string(kind) + " on \"" + c.object().path() + "\": " + std::string(what));
}

}  // namespace game::menus
