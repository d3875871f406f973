#include "app/build_settings.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace app {

std::optional<BuildSettings> read_build_settings(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be opened";
        return std::nullopt;
    }
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = path + ": not a JSON object";
        return std::nullopt;
    }
    BuildSettings s;
    auto text = [&](const char* key, std::string& out) {
        if (!j.contains(key)) return true;
        if (!j[key].is_string()) {
            error = path + ": \"" + key + "\" must be a string";
            return false;
        }
        out = j[key].get<std::string>();
        return true;
    };
    if (!text("product_name", s.product_name) || !text("application_id", s.application_id)) return std::nullopt;
    const auto& scenes = j.value("scenes", nlohmann::json::array());
    if (!scenes.is_array() || scenes.empty()) {
        error = path + ": \"scenes\" must be a non-empty array of scene names";
        return std::nullopt;
    }
    for (const auto& n : scenes) {
        if (!n.is_string() || n.get<std::string>().empty()) {
            error = path + ": every entry of \"scenes\" must be a non-empty string";
            return std::nullopt;
        }
        s.scenes.push_back(n.get<std::string>());
    }
    return s;
}

}  // namespace app
