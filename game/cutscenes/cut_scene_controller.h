#pragma once
// The helicopter jump cut scene: the opening flight, a fade to the hovering helicopter copied to the
// chosen level's drop point, the jump and free fall, and the parachute (by button or by itself 21.4 s
// after the jump). A skip button is offered from the second visit on, never before the first level.
// Besides: a button that cuts the opening flight short (straight to the hovering helicopter), and the
// faller's altitude shown from the jump to the landing.
#include <vector>

#include "platform/engine/all.h"
#include "platform/engine/ui.h"

namespace game {

class CutSceneController : public eng::Component {
public:
    std::vector<eng::Ref<eng::Object>> playerPositions;  // one drop point per level
    eng::Ref<eng::Object> flyHelicopter;
    eng::Ref<eng::Object> fadeImage;
    eng::Ref<eng::Object> helicopterCamera;
    eng::Ref<eng::Object> helicopter;
    eng::Ref<eng::Object> jumpButton;
    eng::Ref<eng::Object> openParachuteBtn;
    eng::Ref<eng::Object> camera1;
    eng::Ref<eng::Object> skipButton;
    eng::Ref<eng::Object> boost;
    eng::Ref<eng::Object> skip_flight_button;  // shown during the opening flight
    eng::Ref<eng::Text> altitude_text;         // shown from the jump on

    void jumpNow();
    void openParachuteButton();
    void parachuteController();
    void SkipButton();
    // Ends the opening flight now: the fade and the hovering helicopter come at once.
    void skip_flight();

    void on_first_active() override;
    void on_frame() override;
    static void describe(eng::TypeBuilder<CutSceneController>& t);

private:
    eng::Routine opening_flight();
    eng::Routine jump_and_fall();
    // The drop point of the selected level; drop point 0 (logged) when the level has none.
    eng::Object* drop_point() const;

    bool openParachuteClick = false;
    int selectedLevel = 0;
    bool flight_skipped_ = false;
    eng::Ref<eng::Object> faller_;  // the jumper, then the figure under the canopy
};

}  // namespace game
