#pragma once
// The objective panel shown when a level starts: the objective text, spoken aloud too, and the reward.
// Its close button only hides it; the level runs whether it is open or not. The same objective and
// reward also go to the HUD's read-outs, so they stay on screen while the level is played.
#include <string>

#include "platform/engine/all.h"
#include "platform/engine/ui.h"

namespace game {

class LevelObjective : public eng::Component {
public:
    eng::Ref<eng::Text> _objectiveTxt;
    eng::Ref<eng::Text> _rewardTxt;
    eng::Ref<eng::Button> CloseBtn;
    std::string stringToEdit;
    eng::Ref<eng::Text> hud_objective_text;
    eng::Ref<eng::Text> hud_reward_text;

    void setObjectivePanel(const std::string& obj, const std::string& reward, int levelNo);

    void on_enabled() override;
    static void describe(eng::TypeBuilder<LevelObjective>& t);
};

}  // namespace game
