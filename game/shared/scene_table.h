#pragma once
// The scenes of the build list as the game loads them, in one place for every subsystem. Positions 0
// to 3 are fixed: callers load the main menu, the level loading screen and the level by position, and
// the platform opens position 0 at launch. "CutScene" is loaded by name only and may sit anywhere after
// them.
#include <array>
#include <memory>

namespace eng {
class AsyncLoad;
class Engine;
}  // namespace eng

namespace game {

// A scene of the build list: the position the game loads it at (-1: by name only) and its name (null:
// a position that scene data gives, loaded as it is).
struct BuildScene {
    int position;
    const char* name = nullptr;
};

namespace scene_table {

inline constexpr BuildScene startup{0, "Startup"};  // the start-up loading screen (loding)
inline constexpr BuildScene main_menu{1, "MainMenu"};
inline constexpr BuildScene level_loading{2, "Loading 1"};  // loding1
inline constexpr BuildScene level{3, "RuinsGame"};
inline constexpr BuildScene cut_scene{-1, "CutScene"};
inline constexpr std::array all{startup, main_menu, level_loading, level, cut_scene};

// Loads scene in place of the current ones: by its position when the build list holds it there, else
// by its name, with a warning that the build list disagrees with this table, so a reordered list
// still loads the scene asked for. Returns false when the engine refuses the load (it logs why).
bool load(eng::Engine& engine, BuildScene scene);
// The same in the background; empty when the engine refuses the load.
std::shared_ptr<const eng::AsyncLoad> load_async(eng::Engine& engine, BuildScene scene);

}  // namespace scene_table
}  // namespace game
