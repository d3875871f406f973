/*
 * Saves a 1 under the key of the chosen gun, after refusing numbers outside 1 to 3.
 */
#include "game/menus/select_gun.h"

#include <string>

#include "game/shared/saved_keys.h"
#include "platform/engine/engine.h"

namespace game {

void SelectGun::describe(eng::TypeBuilder<SelectGun>& t) {
    t.name("SelectGun");
    t.op("SelectGunButton", &SelectGun::SelectGunButton);
}

void SelectGun::SelectGunButton(int any) {
    static constexpr const char* flags[] = {keys::Gun1, keys::Gun2, keys::Gun3};
    if (any < 1 || any > 3) {
        warn("no gun " + std::to_string(any) + " to select");
        return;
    }
    // Gun 1 maps to entry 0. Flags set by earlier choices stay set.
    engine().prefs().set_int(flags[any - 1], 1);
}

}  // namespace game
