#pragma once
// The win panel: once per level scene, 2 seconds after it appears it requests an interstitial, and 2
// seconds later it shows its two buttons with the reward sound. The delays run on the game clock.
#include "game/shared/link.h"
#include "game/shared/sound_controls.h"
#include "platform/engine/all.h"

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
    Link<SoundControls> soundController;
};

}  // namespace game
