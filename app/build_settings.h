#pragma once
// The build settings: one JSON file read at start-up (the scene build list and the values the build
// decides, such as the product name).
#include <optional>
#include <string>
#include <vector>

namespace app {

struct BuildSettings {
    std::string product_name = "Mission Shooter";
    std::string application_id = "com.studio.missionshooter";
    std::vector<std::string> scenes;
};

// Reads the settings file; on failure returns nothing and sets error to say what is wrong where.
std::optional<BuildSettings> read_build_settings(const std::string& path, std::string& error);

}  // namespace app
