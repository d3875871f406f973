#include "game/menus/menu_links.h"

#include <cstdio>

#include "platform/engine/component_type.h"

namespace game::menus {

namespace {
std::string text_of(const eng::Value* v) { return v && v->is_string() ? v->as_string() : std::string(); }

std::string percent_encoded(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}
}  // namespace

std::optional<MissionInfo> mission0(eng::Engine& engine) {
    eng::Component* data = engine.find_component("GameData");
    const eng::FieldInfo* field = data && data->type() ? data->type()->field("Missions") : nullptr;
    if (!field) return std::nullopt;
    eng::Value missions = field->write(*data, nullptr);
    if (!missions.is_array() || missions.as_array().empty()) return std::nullopt;
    const eng::Value& m = missions.as_array().front();
    MissionInfo info{text_of(m.find("name")), text_of(m.find("description")), {}};
    if (const eng::Value* levels = m.find("Levels"); levels && levels->is_array())
        for (const eng::Value& l : levels->as_array()) {
            const eng::Value* reward = l.find("reward");
            info.levels.push_back({text_of(l.find("objective")),
                                   reward && reward->is_number() ? static_cast<int>(reward->as_int()) : 0});
        }
    return info;
}

bool take_next_flag() { return false; }

std::string developer_page(eng::Engine&) { return "https://play.google.com/store/apps/developer?id="; }

std::string details_page(eng::Engine& engine) {
    return "https://play.google.com/store/apps/details?id=" + percent_encoded(engine.device().application_id);
}

std::string privacy_page(eng::Engine&) { return ""; }

void open_address(eng::Engine& engine, const std::string& address) {
    if (!address.starts_with("https://") && !address.starts_with("http://")) {
        engine.log().warning("UIManager: \"" + address + "\" is not an http or https address; not opened");
        return;
    }
    engine.device().open_url(address);
}

}  // namespace game::menus
