/*
 * Fills the failed panel's cash line and runs its timed chain, in which the ad request schedules
 * the buttons. The level is looked up from the saved selection at each enabling, so the panel
 * needs nothing handed over by the controller that shows it.
 */
#include "game/mission/level_failed.h"
#include "game/ads/monotization.h"

#include <string>

#include "game/mission/game_data.h"
#include "game/mission/progress.h"
#include "game/shared/saved_keys.h"

namespace game {

void LevelFailed::describe(eng::TypeBuilder<LevelFailed>& t) {
    t.name("LevelFailed");
    t.field("CashReward", &LevelFailed::CashReward);
    t.field("Button1", &LevelFailed::Button1);
    t.field("Button2", &LevelFailed::Button2);
    t.op("Delayads", &LevelFailed::Delayads);
    t.op("Delaybuttons", &LevelFailed::Delaybuttons);
}

void LevelFailed::on_enabled() {
    engine().log().info("levelFailed");
    // The level the controller plays for this selection (level 0 for one past the mission's levels).
    int level = progress::level_to_play(engine().prefs().get_int(keys::SelectedLevel), GameData::level_count());
    // Without game data or a matching record the cash line keeps the text it had; the timed chain
    // below starts regardless, so the buttons still appear.
    const Level* record = GameData::Instance ? GameData::Instance->getSelectedLevel(0, level) : nullptr;
    if (record && CashReward) CashReward->text = std::to_string(record->getReward() / 2);
    invoke(&LevelFailed::Delayads, 2.0f);
}

void LevelFailed::Delayads() {
    Monotization::ShowAds(true);
    invoke(&LevelFailed::Delaybuttons, 2.0f);
}

void LevelFailed::Delaybuttons() {
    if (Button1) Button1->set_active(true);
    if (Button2) Button2->set_active(true);
}

}  // namespace game
