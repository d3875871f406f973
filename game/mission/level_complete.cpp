/*
 * Runs the win panel's timed chain: the first activation looks up the sound controller and
 * schedules the ad request, which in turn schedules the buttons.
 */
#include "game/mission/level_complete.h"

#include "game/ads/monotization.h"

namespace game {

void LevelComplete::describe(eng::TypeBuilder<LevelComplete>& t) {
    t.name("LevelComplete");
    t.field("Button1", &LevelComplete::Button1);
    t.field("Button2", &LevelComplete::Button2);
    t.runtime("soundController", &LevelComplete::soundController);
    t.op("Delayads", &LevelComplete::Delayads);
    t.op("Delaybuttons", &LevelComplete::Delaybuttons);
}

void LevelComplete::on_first_active() {
    soundController.set(engine().find_component<SoundControls>());
    // GameplayController::LevelCompleted activates the panel on every win report, but this hook
    // runs once, so later reports do not repeat the ad request.
    invoke(&LevelComplete::Delayads, 2.0f);
}

void LevelComplete::Delayads() {
    Monotization::ShowAds(true);
    invoke(&LevelComplete::Delaybuttons, 2.0f);
}

void LevelComplete::Delaybuttons() {
    if (Button1) Button1->set_active(true);
    if (Button2) Button2->set_active(true);
    if (soundController) soundController->RewardSoundPlay();
}

}  // namespace game
