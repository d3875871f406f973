/*
 * Keeps the saved aim sensitivity, the panel's read-out and the look controls in step, and marks a
 * running level as paused. The stored preference is the source: a slider change is written there
 * first, then read back into currentSen for display and for the look controls. Resuming is left to
 * GameplayController::GamePause.
 */
#include "game/mission/level_pause.h"

#include <cmath>

#include "game/mission/game_manager.h"
#include "game/mission/number_text.h"
#include "game/shared/saved_keys.h"

namespace game {

void LevelPause::describe(eng::TypeBuilder<LevelPause>& t) {
    t.name("LevelPause");
    t.field("SenSlider", &LevelPause::SenSlider);
    t.field("senTxt", &LevelPause::senTxt);
    t.field("currentSen", &LevelPause::currentSen);
    t.runtime("mouseLook", &LevelPause::mouseLook);
    t.op("updateSliderValue", &LevelPause::updateSliderValue);
}

void LevelPause::on_enabled() {
    mouseLook = engine().find_component<fps::LookControls>();
    auto& prefs = engine().prefs();
    // Stores the default before the first read, so a player with no saved value sees "3.0".
    if (!prefs.has_key(keys::SensAim)) prefs.set_float(keys::SensAim, 3.0f);
    show_sensitivity();
    // A level won or lost keeps its result while the panel is open.
    if (GameManager* manager = GameManager::instance.get(); manager && manager->gameState == GameState::Gameplay)
        manager->gameState = GameState::Paused;
}

void LevelPause::updateSliderValue(float value) {
    // Checked before storing, since a NaN or infinity in the preferences would come back each time
    // the panel opens.
    if (!std::isfinite(value)) {
        engine().log().warn("LevelPause", "", "sensitivity that is not a number ignored");
        return;
    }
    engine().prefs().set_float(keys::SensAim, value);
    // Must come before setSens: it refreshes currentSen, and in the other order the look controls
    // would get the previous value.
    show_sensitivity();
    if (mouseLook) mouseLook->setSens(currentSen);
}

void LevelPause::show_sensitivity() {
    currentSen = engine().prefs().get_float(keys::SensAim);
    if (senTxt) senTxt->text = one_decimal(currentSen);
}

}  // namespace game
