#pragma once
// The older level-selection screen: highlights the level button its own key "unlockNum" names, moves
// the highlight to the button pressed, and starts the game.
#include <memory>
#include <vector>

#include "platform/engine/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/routine.h"

namespace game {

class LevelSlectionManager : public eng::Component {
public:
    std::shared_ptr<const eng::AudioClip> selectSound;
    eng::Ref<eng::AudioSource> audi;
    std::vector<eng::Ref<eng::Object>> imageButton;
    bool once = true;

    void LevelSelectionButtons(int any);
    void PlayButton();

    void on_first_active() override;
    void on_frame() override;
    static void describe(eng::TypeBuilder<LevelSlectionManager>& t);

private:
    eng::Routine show_unlocked();
};

}  // namespace game
