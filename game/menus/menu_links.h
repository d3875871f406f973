#pragma once
// What the menus read from outside their subsystem: the mission data of the live GameData, the level
// scene's flag that asks the menu to open on level selection, and opening the outside links.
#include <optional>
#include <string>

#include "platform/engine/engine.h"

namespace game::menus {

struct LevelInfo {
    std::string objective;
    int reward = 0;
};

struct MissionInfo {
    std::string name;
    std::string description;
    std::vector<LevelInfo> levels;
};

// Mission 0 of the live mission data, or nothing when no GameData is loaded or it has no mission.
std::optional<MissionInfo> mission0(eng::Engine& engine);

// Reads and clears the flag the level's continue button sets.
bool take_next_flag();

// Outside addresses, built from the build settings.
std::string developer_page(eng::Engine& engine);
std::string details_page(eng::Engine& engine);
std::string privacy_page(eng::Engine& engine);
// Opens an http or https address; anything else is logged and refused.
void open_address(eng::Engine& engine, const std::string& address);

}  // namespace game::menus
