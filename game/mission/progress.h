#pragma once
// The rules that tie the saved progress keys together when a level is won or continued.
#include "platform/engine/prefs.h"

namespace game::progress {

// A level count that is not known (no mission data in the running scenes).
inline constexpr int unknown_count = -1;

// After a win: opens the next level only when the level won is the highest open one ("TotalLevels" −
// "SelectedLevel" exactly 1), never counting more open levels than level_count ("unLockLevels" is not
// lowered), then adds the reward to "TotalCash" whether or not anything opened.
void save_win(eng::Prefs& prefs, int level_count, int reward);

// Continue: "SelectedLevel" + 1, wrapping to 0 at the smaller of "TotalLevels" and level_count, so the
// stored level is always one the mission has even when "TotalLevels" was raised past it.
void select_next_level(eng::Prefs& prefs, int level_count);

// The level a level scene plays for a stored selection: the selection itself when the mission has that
// level, otherwise level 0. With an unknown count the selection is taken as it is.
int level_to_play(int selected, int level_count);

}  // namespace game::progress
