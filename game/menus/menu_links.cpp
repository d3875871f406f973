/*
 * Fetches mission and settings data through the engine for the menus and builds the store
 * addresses from them.
 */
#include "game/menus/menu_links.h"

#include <utility>

#include "game/shared/level_selection_flag.h"
#include "game/shared/mission_data.h"
#include "platform/game_settings.h"

namespace game::menus {

namespace {
const kits::GameSettings& settings(eng::Engine& engine) {
    // Static, so the returned reference stays valid after the call when the engine has no settings
    // system.
    static const kits::GameSettings defaults;
    const kits::GameSettings* s = engine.system<kits::GameSettings>();
    return s ? *s : defaults;
}

std::string store_page(eng::Engine& engine, const char* path, const std::string& id) {
    // The id is encoded so that a character such as "&" in it cannot end the query value early.
    return "https://" + settings(engine).store_host + path + "?id=" + eng::percent_encode(id);
}
}  // namespace

const Mission* mission0(eng::Engine& engine) {
    const MissionData* data = engine.find_component<MissionData>();
    if (!data) return nullptr;
    return data->getSelectedMission(0);
}

// Returns the old value while storing false, so one request opens level selection once: the first
// call gives true, the next false.
bool take_next_flag() { return std::exchange(open_level_selection, false); }

std::string developer_page(eng::Engine& engine) {
    return store_page(engine, "/store/apps/developer", settings(engine).publisher_id);
}

std::string details_page(eng::Engine& engine) {
    return store_page(engine, "/store/apps/details", engine.device().application_id);
}

std::string privacy_page(eng::Engine& engine) { return settings(engine).privacy_link; }

}  // namespace game::menus
