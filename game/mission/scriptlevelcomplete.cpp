#include "game/mission/scriptlevelcomplete.h"

#include <climits>

#include "game/mission/gameplay_controller.h"
#include "game/mission/saved_keys.h"

namespace game {

void Scriptlevelcomplete::describe(eng::TypeBuilder<Scriptlevelcomplete>& t) {
    t.name("Scriptlevelcomplete");
    t.op("Continue", &Scriptlevelcomplete::Continue);
    t.op("OnHomePressed", &Scriptlevelcomplete::OnHomePressed);
}

void Scriptlevelcomplete::Continue() {
    eng::Prefs& prefs = engine().prefs();
    // Counted wide so that a corrupt store at the top of the range wraps to the first level.
    const long long selected = prefs.get_int(keys::SelectedLevel) + 1LL;
    prefs.set_int(keys::SelectedLevel, selected >= prefs.get_int(keys::TotalLevels) ? 0 : static_cast<int>(selected));
    engine().load_scene("RuinsGame");
}

void Scriptlevelcomplete::OnHomePressed() {
    eng::Prefs& prefs = engine().prefs();
    const int total = prefs.get_int(keys::TotalLevels);
    const int selected = prefs.get_int(keys::SelectedLevel);
    if (static_cast<long long>(total) - selected == 1 && total <= INT_MAX - 2) {
        prefs.set_int(keys::TotalLevels, total + 1);
        prefs.set_int(keys::unLockLevels, total + 2);
    }
    GameplayController::next = true;
    engine().load_scene("MainMenu");
}

}  // namespace game
