/*
 * The forms without arguments find the current engine and delegate to those taking a store, so the
 * rule that zero means on is written once per switch.
 */
#include "game/menus/constant.h"

#include "game/shared/saved_keys.h"
#include "platform/engine/engine.h"

namespace game {

bool Constant::IsSoundOn(const eng::Prefs& prefs) { return prefs.get_int(keys::IsSoundOn) == 0; }
bool Constant::IsMusicOn(const eng::Prefs& prefs) { return prefs.get_int(keys::IsMusicOn) == 0; }

bool Constant::IsSoundOn() {
    eng::Engine* e = eng::Engine::current();
    // The null test must stay first, as it keeps the store from being reached without an engine.
    return !e || IsSoundOn(e->prefs());
}

bool Constant::IsMusicOn() {
    eng::Engine* e = eng::Engine::current();
    return !e || IsMusicOn(e->prefs());
}

}  // namespace game
