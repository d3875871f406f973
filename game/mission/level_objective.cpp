/*
 * Writes one objective and reward to both the panel and the HUD, and rewires the close button
 * whenever the panel is enabled. Each text, the button and the speech service are optional: a
 * missing one is skipped and the rest still work.
 */
#include "game/mission/level_objective.h"

#include "platform/text_to_speech.h"

namespace game {

void LevelObjective::describe(eng::TypeBuilder<LevelObjective>& t) {
    t.name("LevelObjective");
    t.field("_objectiveTxt", &LevelObjective::_objectiveTxt);
    t.field("_rewardTxt", &LevelObjective::_rewardTxt);
    t.field("CloseBtn", &LevelObjective::CloseBtn);
    t.field("stringToEdit", &LevelObjective::stringToEdit);
    t.field("hud_objective_text", &LevelObjective::hud_objective_text);
    t.field("hud_reward_text", &LevelObjective::hud_reward_text);
}

void LevelObjective::on_enabled() {
    if (!CloseBtn) return;
    // The panel owns its close button: whatever the scene wired to it is dropped.
    CloseBtn->remove_all_click_listeners();
    // The removal above also keeps repeated enabling from stacking listeners. The listener holds a
    // reference to the panel's object, tested at each click, and not a pointer to this component.
    CloseBtn->add_click_listener([panel = eng::Ref<eng::Object>(&object())] {
        if (panel) panel->set_active(false);
    });
}

void LevelObjective::setObjectivePanel(const std::string& obj, const std::string& reward, int /*levelNo: unused*/) {
    stringToEdit = obj;
    if (auto* voice = engine().system<kits::TextToSpeech>()) voice->queue(obj);
    if (_objectiveTxt) _objectiveTxt->text = obj;
    if (_rewardTxt) _rewardTxt->text = reward;
    if (hud_objective_text) hud_objective_text->text = obj;
    if (hud_reward_text) hud_reward_text->text = reward;
}

}  // namespace game
