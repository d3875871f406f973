#pragma once
// The main menu: its full-screen panels with their fade-in, the back button, the start of the game,
// the pop-ups, the outside links and the gun store object; and its level selection: which levels are
// open, the choice of a level with its typed description, browsing the level list and the
// unlock-by-video.
#include <string>
#include <vector>

#include "game/shared/reward_screens.h"
#include "game/menus/sound_controller.h"
#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/routine.h"
#include "platform/engine/ui.h"

namespace game {

class UIManager : public eng::Component, public LevelUnlockScreen {
public:
    std::string currentMenu = "MainMenu";
    float changeSpeed = 2.0f;
    std::vector<eng::Ref<eng::CanvasGroup>> Menues;
    bool canChange = false;
    eng::Ref<eng::CanvasGroup> CurrentMenuCG;
    eng::Ref<eng::Text> DescriptionTxt;
    eng::Ref<eng::Text> LevelTxt;
    float typingSpeed = 0.5f;
    eng::Ref<eng::Text> MissionTitleTxt;
    eng::Ref<eng::Text> MissionDescriptionTxt;
    eng::Ref<eng::Object> GameStartPanel;
    std::string levelDescription = "Hello world!";
    eng::Ref<eng::Text> RewardTxt;
    eng::Ref<eng::Object> LevelParent;
    std::vector<eng::Ref<eng::Button>> LevelButtons;
    eng::Ref<eng::Object> settingsPanel;
    eng::Ref<eng::Object> exitPanel;
    eng::Ref<eng::Object> loadingPanel;
    int unlockLevels = 0;
    std::vector<eng::Ref<eng::Object>> lockButtons;
    std::vector<eng::Ref<eng::Object>> LevelsList;
    eng::Ref<SoundController> soundController;
    eng::Ref<eng::Object> GunStore;
    int currentLevel = 0;
    int selectedPlayer = 0;
    eng::Ref<eng::Button> nextBtn;
    eng::Ref<eng::Button> previousBtn;
    eng::Ref<eng::Object> unlock_video_button;  // offered only while a level button is still closed
    eng::Ref<eng::Object> reward_label;         // shown with the reward read-out's value

    // The level list shows this many entries, one at a time.
    static constexpr int levels_list_entries = 10;

    void OpenMenu(std::string Name);
    void Back();
    void PlayGame();
    void quitApplication();
    void settingsPanel_On();
    void settingsPanel_Off();
    void exitPanel_On();
    void exitPanel_Off();
    void OnButtonClick(std::string typeOfButton);
    void gunStoreEnable();
    void gunStoreDisable();
    void LoadingPanel_On();

    void SelectLevel(int lvl);
    void nextButton();
    void previousButton();
    void UpdateLevelsUI();
    void rewardedVideo() override;
    eng::Routine typeMyMessage(std::string _message, bool isLocked);

    // What Back does on a panel: open a panel by name, switch the store to its gun store, or nothing.
    struct BackStep {
        enum class Kind { Nothing, Open, StoreGunStore } kind = Kind::Nothing;
        const char* panel = "";
    };
    // store_submenu: the store's current submenu, or nullptr when the scene has no store.
    static BackStep back_step(const std::string& menu, const std::string* store_submenu);

    void on_first_active() override;
    void on_frame() override;
    static void describe(eng::TypeBuilder<UIManager>& t);

private:
    void hide_unlocked_overlays();
    void show(const eng::Ref<eng::Object>& o, bool active, bool play_click);
    void set_entry(int index, bool active);
};

}  // namespace game
