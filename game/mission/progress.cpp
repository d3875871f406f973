/*
 * Reads and rewrites the saved level and cash keys, doing the arithmetic in 64 bits so that
 * extreme stored values cannot overflow before they are saturated or wrapped.
 */
#include "game/mission/progress.h"

#include "game/shared/saved_keys.h"
#include "game/shared/saturate.h"

namespace game::progress {

// One commit: a kill part-way must not leave the level open without its reward.
void save_win(eng::Prefs& prefs, int level_count, int reward) {
    prefs.write_together([&] {
        long long total = prefs.get_int(keys::TotalLevels);
        long long selected = prefs.get_int(keys::SelectedLevel);
        // With 3 levels open and selection 2 the difference is 1, so 4 and 5 are stored. Replaying
        // selection 0 gives 3 and opens nothing.
        if (total - selected == 1) {
            total += 1;
            prefs.set_int(keys::TotalLevels, saturate(total));
            prefs.set_int(keys::unLockLevels, saturate(total + 1));
            // Applied after the increase: in a mission of 3 levels the 4 just written goes back to
            // 3.
            if (level_count != unknown_count && total >= level_count) prefs.set_int(keys::TotalLevels, level_count);
        }
        prefs.set_int(keys::TotalCash, saturate(static_cast<long long>(prefs.get_int(keys::TotalCash)) + reward));
    });
}

void select_next_level(eng::Prefs& prefs, int level_count) {
    long long next = static_cast<long long>(prefs.get_int(keys::SelectedLevel)) + 1;
    long long bound = prefs.get_int(keys::TotalLevels);
    if (level_count != unknown_count) bound = std::min<long long>(bound, level_count);
    // With 5 levels open but 3 in the mission the bound is 3, so selection 2 moves to 3 and wraps
    // to 0. The second test catches a negative stored selection, and a bound of 0 or less also
    // gives 0.
    if (next >= bound || next < 0) next = 0;
    prefs.set_int(keys::SelectedLevel, static_cast<int>(next));
}

int level_to_play(int selected, int level_count) {
    if (level_count == unknown_count) return selected;
    return selected >= 0 && selected < level_count ? selected : 0;
}

}  // namespace game::progress
