#pragma once
// The win panel: once per level scene, 2 seconds after it appears it requests an interstitial, and 2
// seconds later it shows its two buttons with the reward sound. The delays run on the game clock.
#include "platform/engine.h"

namespace game {

class LevelComplete : public eng::Component {
public:
    eng::Ref<eng::Object> Button1;
    eng::Ref<eng::Object> Button2;

    void Delayads();
    void Delaybuttons();

    void on_first_active() override;
    static void describe(eng::TypeBuilder<LevelComplete>& t);

private:
    eng::Ref<eng::Component> soundController;
};

}  // namespace game
