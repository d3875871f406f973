#pragma once
// The failed panel: each time it appears it shows half the level's reward (shown only, never paid),
// requests an interstitial 2 seconds later and shows its two buttons 2 seconds after that.
#include "platform/engine/all.h"
#include "platform/engine/ui.h"

namespace game {

class LevelFailed : public eng::Component {
public:
    eng::Ref<eng::Text> CashReward;
    eng::Ref<eng::Object> Button1;
    eng::Ref<eng::Object> Button2;

    void Delayads();
    void Delaybuttons();

    void on_enabled() override;
    static void describe(eng::TypeBuilder<LevelFailed>& t);
};

}  // namespace game
