#pragma once
// The pause panel: marks the level as paused and offers the aim sensitivity slider, whose value is
// stored and handed to the player package's look component.
#include "platform/engine/all.h"
#include "platform/engine/ui.h"
#include "platform/player_package.h"

namespace game {

class LevelPause : public eng::Component {
public:
    eng::Ref<eng::Slider> SenSlider;
    eng::Ref<eng::Text> senTxt;
    float currentSen = 0;

    void updateSliderValue(float value);

    void on_enabled() override;
    static void describe(eng::TypeBuilder<LevelPause>& t);

private:
    void show_sensitivity();

    eng::Ref<fps::LookControls> mouseLook;
};

}  // namespace game
