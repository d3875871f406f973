#pragma once
// The level loading screen "Loading 1": fills its bar in three steps of one second, asks for the
// interstitial to be shown and then loads the level scene in the background.
#include "game/menus/loading_bar.h"

namespace game {

class loding1 : public LoadingBar {
public:
    void on_first_active() override;
    static void describe(eng::TypeBuilder<loding1>& t);

protected:
    Timing timing() const override;
};

}  // namespace game
