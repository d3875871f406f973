#pragma once
// The older pair of level-complete buttons: continue plays the next open level (wrapping to the first),
// home opens the next level when the one played was the highest open one and returns to the menu's
// level selection. Neither pays a reward, and home does not stop at the mission's level count.
#include "platform/engine/all.h"

namespace game {

class Scriptlevelcomplete : public eng::Component {
public:
    void Continue();
    void OnHomePressed();

    static void describe(eng::TypeBuilder<Scriptlevelcomplete>& t);
};

}  // namespace game
