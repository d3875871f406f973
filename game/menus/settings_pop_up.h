#pragma once
// The settings pop-up: toggles the sound and music switches and shows their state on two icons, and
// in words under them ("Sound effects: on").
#include <memory>
#include <vector>

#include "game/menus/sound_controller.h"
#include "platform/engine/ui.h"

namespace game {

class SettingsPopUp : public eng::Component {
public:
    // Sound on, sound off, music on, music off.
    std::vector<std::shared_ptr<const eng::Sprite>> btnImgList;
    eng::Ref<eng::Image> soundImg;
    eng::Ref<eng::Image> musicImg;
    eng::Ref<SoundController> soundController;
    eng::Ref<eng::Text> sound_state_text;
    eng::Ref<eng::Text> music_state_text;

    void SoundBtnClick();
    void MusicBtnClick();
    void CloseBtnClick();
    void UI_Update();

    void on_created() override;
    void on_first_active() override;
    static void describe(eng::TypeBuilder<SettingsPopUp>& t);

private:
    void show(const eng::Ref<eng::Image>& image, std::size_t sprite);
};

}  // namespace game
