#pragma once
// The start-up loading screen: asks for an interstitial to be prepared, fills its bar in three steps of
// two seconds, then loads the main menu in the background and asks for the interstitial to be shown.
#include "game/menus/loading_bar.h"

namespace game {

class loding : public LoadingBar {
public:
    void on_first_active() override;
    static void describe(eng::TypeBuilder<loding>& t);

protected:
    Timing timing() const override;
};

}  // namespace game
