/*
 * Sets the lock pictures once, on first activation, so a later change of the saved number does not
 * alter them.
 */
#include "game/menus/locked_levels.h"

#include "game/shared/saved_keys.h"
#include "platform/engine/engine.h"

namespace game {

void LockedLevels::describe(eng::TypeBuilder<LockedLevels>& t) {
    t.name("LockedLevels");
    t.field("locks", &LockedLevels::locks);
}

void LockedLevels::on_first_active() {
    const int unlocked = engine().prefs().get_int(keys::unlockNum);
    // With a saved 2, locks 0 to 2 are hidden and those from 3 on are shown.
    for (std::size_t i = 0; i < locks.size(); ++i)
        if (locks[i]) locks[i]->set_active(unlocked < static_cast<int>(i));
}

}  // namespace game
