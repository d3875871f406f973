#pragma once
// The two sound switches as the game reads them. Stored 0 means on; a missing key reads 0, and any
// other value counts as off.
#include "platform/engine/prefs.h"

namespace game {

class Constant {
public:
    static bool IsSoundOn(const eng::Prefs& prefs);
    static bool IsMusicOn(const eng::Prefs& prefs);
    // The same, for the running engine's store (on when there is none).
    static bool IsSoundOn();
    static bool IsMusicOn();
};

}  // namespace game
