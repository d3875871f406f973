#pragma once
// The objective panel shown when a level starts: the objective text, spoken aloud too, and the reward.
// Its close button only hides it; the level runs whether it is open or not.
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

    void setObjectivePanel(const std::string& obj, const std::string& reward, int levelNo);

    void on_enabled() override;
    static void describe(eng::TypeBuilder<LevelObjective>& t);
};

}  // namespace game
