#include "game/ads/store_links.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/game_settings.h"

namespace game {

namespace {
const kits::GameSettings& settings(eng::Engine& e) {
    static const kits::GameSettings defaults;
    const kits::GameSettings* s = e.system<kits::GameSettings>();
    return s ? *s : defaults;
}

// The shown part of an identifier that was refused: printable ASCII only, not at any length.
std::string shown(std::string_view id) {
    std::string out;
    for (unsigned char c : id.substr(0, 64)) out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    return id.size() > 64 ? out + "..." : out;
}
}  // namespace

bool is_application_id(std::string_view id) {
    return !id.empty() && id.size() <= 255 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
           });
}

std::optional<std::string> store_details_address(std::string_view id) {
    eng::Engine* e = eng::Engine::current();
    if (!e) return std::nullopt;
    if (!is_application_id(id)) {
        e->log().warn("store link", "",
                      "\"" + shown(id) +
                          "\" is not an application identifier (letters, digits, underscores and dots); nothing opened");
        return std::nullopt;
    }
    // The identifier holds nothing that needs encoding; encoding it anyway keeps the link's form safe
    // should the check above ever widen.
    return "https://" + settings(*e).store_host + "/store/apps/details?id=" + eng::percent_encode(id);
}

void open_store_details(std::string_view id) {
    if (auto address = store_details_address(id)) eng::Engine::current()->device().open_url(*address);
}

std::string cross_promotion_address() {
    eng::Engine* e = eng::Engine::current();
    if (!e) return {};
    std::string server = settings(*e).cross_promotion_server;
    if (server.empty()) return {};
    while (!server.empty() && server.back() == '/') server.pop_back();
    return server + "/scrape/data";
}

}  // namespace game
