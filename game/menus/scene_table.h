#pragma once
// The scenes of the build list as the game loads them. Positions 0 to 3 are fixed because callers load
// positions 1, 2 and 3 by number; the platform opens position 0 at launch. "CutScene" is loaded by name
// only and may sit anywhere after them.
namespace game::scene_table {

inline constexpr int startup = 0;        // the start-up loading screen (loding)
inline constexpr int main_menu = 1;      // "MainMenu"
inline constexpr int level_loading = 2;  // "Loading 1" (loding1)
inline constexpr int level = 3;          // the level scene, also loaded by name as "RuinsGame"

inline constexpr const char* MainMenu = "MainMenu";
inline constexpr const char* Loading1 = "Loading 1";
inline constexpr const char* RuinsGame = "RuinsGame";
inline constexpr const char* CutScene = "CutScene";

}  // namespace game::scene_table
