/*
 * Flips the saved sound and music switches and redraws the pop-up from what is saved, keeping no
 * copy of the switch state. A click writes the preference, drives the sound controller and ends in
 * UI_Update, which reads both switches back through Constant. The stored numbers run opposite to
 * the key names: 1 is written when a switch goes off, 0 when it goes on.
 */
#include "game/menus/settings_pop_up.h"

#include <string>

#include "game/menus/constant.h"
#include "game/shared/saved_keys.h"
#include "platform/engine/engine.h"

namespace game {

void SettingsPopUp::describe(eng::TypeBuilder<SettingsPopUp>& t) {
    t.name("SettingsPopUp");
    t.field("btnImgList", &SettingsPopUp::btnImgList);
    t.field("soundImg", &SettingsPopUp::soundImg);
    t.field("musicImg", &SettingsPopUp::musicImg);
    t.runtime("soundController", &SettingsPopUp::soundController);
    t.field("sound_state_text", &SettingsPopUp::sound_state_text);
    t.field("music_state_text", &SettingsPopUp::music_state_text);
    t.op("SoundBtnClick", &SettingsPopUp::SoundBtnClick);
    t.op("MusicBtnClick", &SettingsPopUp::MusicBtnClick);
    t.op("CloseBtnClick", &SettingsPopUp::CloseBtnClick);
    t.op("UI_Update", &SettingsPopUp::UI_Update);
}

void SettingsPopUp::on_created() { soundController = engine().find_component<SoundController>(); }

void SettingsPopUp::on_first_active() { UI_Update(); }

// An unset image is skipped silently, while a list too short for the index warns and keeps the old
// icon instead of reading past the end.
void SettingsPopUp::show(const eng::Ref<eng::Image>& image, std::size_t sprite) {
    if (!image) return;
    if (sprite >= btnImgList.size()) {
        warn("btnImgList has no sprite " + std::to_string(sprite) + "; icon unchanged");
        return;
    }
    image->override_sprite = btnImgList[sprite];
}

void SettingsPopUp::UI_Update() {
    const eng::Prefs& prefs = engine().prefs();
    // Sound uses sprites 0 and 1, music 2 and 3: with sound off and music on, the icons get
    // sprites 1 and 2.
    show(soundImg, Constant::IsSoundOn(prefs) ? 0 : 1);
    show(musicImg, Constant::IsMusicOn(prefs) ? 2 : 3);
    if (sound_state_text) sound_state_text->text = Constant::IsSoundOn(prefs) ? "Sound effects: on" : "Sound effects: off";
    if (music_state_text) music_state_text->text = Constant::IsMusicOn(prefs) ? "Music: on" : "Music: off";
}

void SettingsPopUp::SoundBtnClick() {
    // Saved before the click is played, since ButtonClickPlay is gated by this very switch:
    // turning sound on is heard, turning it off is silent.
    engine().prefs().set_int(keys::IsSoundOn, Constant::IsSoundOn(engine().prefs()) ? 1 : 0);
    if (soundController) soundController->ButtonClickPlay();
    UI_Update();
}

void SettingsPopUp::MusicBtnClick() {
    if (soundController) soundController->ButtonClickPlay();
    if (Constant::IsMusicOn(engine().prefs())) {
        engine().prefs().set_int(keys::IsMusicOn, 1);
        if (soundController) soundController->StopMusicPlay();
    } else {
        // Has to be saved before MenuMusicPlay, which checks the music switch and would start
        // nothing while it still reads off.
        engine().prefs().set_int(keys::IsMusicOn, 0);
        if (soundController) soundController->MenuMusicPlay();
    }
    UI_Update();
}

void SettingsPopUp::CloseBtnClick() {
    if (soundController) soundController->ButtonClickPlay();
    object().set_active(false);
}

}  // namespace game
