/*
 * Each button settles the saved progress first and then asks for the scene that depends on it.
 */
#include "game/mission/scriptlevelcomplete.h"

#include "game/mission/gameplay_controller.h"
#include "game/shared/saturate.h"
#include "game/shared/scene_table.h"
#include "game/shared/saved_keys.h"

namespace game {

void Scriptlevelcomplete::describe(eng::TypeBuilder<Scriptlevelcomplete>& t) {
    t.name("Scriptlevelcomplete");
    t.op("Continue", &Scriptlevelcomplete::Continue);
    t.op("OnHomePressed", &Scriptlevelcomplete::OnHomePressed);
}

void Scriptlevelcomplete::Continue() {
    eng::Prefs& prefs = engine().prefs();
    // Adding in long long lets a stored INT_MAX stay there instead of overflowing.
    const int selected = saturate(prefs.get_int(keys::SelectedLevel) + 1LL);
    // With TotalLevels 3, level 1 leads to 2, while level 2 gives 3 and wraps to 0.
    prefs.set_int(keys::SelectedLevel, selected >= prefs.get_int(keys::TotalLevels) ? 0 : selected);
    scene_table::load(engine(), scene_table::level);
}

void Scriptlevelcomplete::OnHomePressed() {
    eng::Prefs& prefs = engine().prefs();
    const int total = prefs.get_int(keys::TotalLevels);
    const int selected = prefs.get_int(keys::SelectedLevel);
    // Total 3 with level 2 played opens a fourth; a second press then sees a difference of 2 and
    // opens nothing.
    if (static_cast<long long>(total) - selected == 1) {
        prefs.set_int(keys::TotalLevels, saturate(total + 1LL));
        prefs.set_int(keys::unLockLevels, saturate(total + 2LL));
    }
    GameplayController::next = true;
    scene_table::load(engine(), scene_table::main_menu);
}

}  // namespace game
