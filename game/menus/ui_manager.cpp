/*
 * Runs the menu scene from its start-up to the load of a level. Start-up opens the first panel,
 * fills in missing saved keys and collects the level buttons; after that, bindings call the public
 * methods and the frame step only finishes a fade begun by OpenMenu. currentMenu and CurrentMenuCG
 * carry the shown panel between OpenMenu, Back and the fade. Which levels are open is kept in the
 * saved keys, not in this object, so the tints, the lock overlays and SelectLevel read them
 * afresh. Choosing an open level saves its index, requests the loading scene and types the
 * objective in a routine.
 */
#include "game/menus/ui_manager.h"

#include <algorithm>
#include <cmath>

#include "game/menus/menu_links.h"
#include "game/menus/menu_panels.h"
#include "game/menus/store_ui_manager.h"
#include "game/shared/rewards.h"
#include "game/shared/saturate.h"
#include "game/shared/saved_keys.h"
#include "game/shared/scene_table.h"
#include "platform/engine/engine.h"

namespace game {

namespace {
constexpr const char* closed_level_message = "You have to complete the previous level";
// The last entry of the level list whose arrival locks the next button.
constexpr int last_list_entry = UIManager::levels_list_entries - 1;
const eng::Color open_tint{1, 1, 1, 1};
const eng::Color closed_tint{0.5f, 0.5f, 0.5f, 1};
}  // namespace

void UIManager::describe(eng::TypeBuilder<UIManager>& t) {
    t.name("UIManager");
    t.implements<LevelUnlockScreen>("LevelUnlockScreen");
    t.field("currentMenu", &UIManager::currentMenu);
    t.field("changeSpeed", &UIManager::changeSpeed);
    t.field("Menues", &UIManager::Menues);
    t.field("canChange", &UIManager::canChange);
    t.runtime("CurrentMenuCG", &UIManager::CurrentMenuCG);
    t.field("DescriptionTxt", &UIManager::DescriptionTxt);
    t.field("LevelTxt", &UIManager::LevelTxt);
    t.field("typingSpeed", &UIManager::typingSpeed);
    t.field("MissionTitleTxt", &UIManager::MissionTitleTxt);
    t.field("MissionDescriptionTxt", &UIManager::MissionDescriptionTxt);
    t.field("GameStartPanel", &UIManager::GameStartPanel);
    t.field("levelDescription", &UIManager::levelDescription);
    t.field("RewardTxt", &UIManager::RewardTxt);
    t.field("LevelParent", &UIManager::LevelParent);
    t.runtime("LevelButtons", &UIManager::LevelButtons);
    t.field("settingsPanel", &UIManager::settingsPanel);
    t.field("exitPanel", &UIManager::exitPanel);
    t.field("loadingPanel", &UIManager::loadingPanel);
    t.field("unlockLevels", &UIManager::unlockLevels);
    t.field("lockButtons", &UIManager::lockButtons);
    t.field("LevelsList", &UIManager::LevelsList);
    t.runtime("soundController", &UIManager::soundController);
    t.field("GunStore", &UIManager::GunStore);
    t.field("currentLevel", &UIManager::currentLevel);
    t.field("selectedPlayer", &UIManager::selectedPlayer);
    t.field("nextBtn", &UIManager::nextBtn);
    t.field("previousBtn", &UIManager::previousBtn);
    t.field("unlock_video_button", &UIManager::unlock_video_button);
    t.field("reward_label", &UIManager::reward_label);
    t.op("OpenMenu", &UIManager::OpenMenu);
    t.op("Back", &UIManager::Back);
    t.op("PlayGame", &UIManager::PlayGame);
    t.op("quitApplication", &UIManager::quitApplication);
    t.op("settingsPanel_On", &UIManager::settingsPanel_On);
    t.op("settingsPanel_Off", &UIManager::settingsPanel_Off);
    t.op("exitPanel_On", &UIManager::exitPanel_On);
    t.op("exitPanel_Off", &UIManager::exitPanel_Off);
    t.op("OnButtonClick", &UIManager::OnButtonClick);
    t.op("gunStoreEnable", &UIManager::gunStoreEnable);
    t.op("gunStoreDisable", &UIManager::gunStoreDisable);
    t.op("LoadingPanel_On", &UIManager::LoadingPanel_On);
    t.op("SelectLevel", &UIManager::SelectLevel);
    t.op("nextButton", &UIManager::nextButton);
    t.op("previousButton", &UIManager::previousButton);
    t.op("UpdateLevelsUI", &UIManager::UpdateLevelsUI);
    t.op("rewardedVideo", &UIManager::rewardedVideo);
}

void UIManager::on_first_active() {
    if (GunStore) GunStore->set_active(false);
    // Found before OpenMenu is called below, since OpenMenu plays its click through this reference
    // and stays silent while it is unset.
    soundController = engine().find_component<SoundController>();
    hide_unlocked_overlays();
    // GamePause sets the time scale to 0 and OnHomePressed does not raise it again, so the menu
    // restores normal speed itself.
    engine().set_time_scale(1);
    if (menus::take_next_flag()) OpenMenu("LevelSelection");
    else OpenMenu("MainMenu");

    eng::Prefs& prefs = engine().prefs();
    // On a first run one level is open and level 0 is selected. UpdateLevelsUI reads TotalLevels
    // further down, so the default has to be in place before that call.
    if (!prefs.has_key(keys::TotalLevels)) prefs.set_int(keys::TotalLevels, 1);
    if (!prefs.has_key(keys::SelectedLevel)) prefs.set_int(keys::SelectedLevel, 0);

    LevelButtons.clear();
    if (LevelParent) {
        const auto& children = LevelParent->children();
        // The last child of LevelParent is left out: 11 children give 10 level buttons. Writing
        // the bound as i + 1 < size also keeps an empty parent from wrapping the unsigned size
        // below zero.
        for (std::size_t i = 0; i + 1 < children.size(); ++i) {
            eng::Button* b = children[i]->get_component<eng::Button>();
            if (!b) warn("level button " + std::to_string(i) + " (\"" + children[i]->path() + "\") has no Button");
            // A child without a Button still takes its place as an empty reference, because the
            // index in LevelButtons is the level number; dropping it would shift the tint of every
            // later level.
            LevelButtons.emplace_back(b);
        }
    }

    if (const Mission* mission = menus::mission0(engine())) {
        if (MissionTitleTxt) MissionTitleTxt->text = mission->getName();
        if (MissionDescriptionTxt) MissionDescriptionTxt->text = mission->getDescription();
    } else {
        warn("no mission data loaded; the mission's name is not shown");
    }
    // Has to follow the filling of LevelButtons: with an empty list no button is tinted and the
    // video button is left as it was.
    UpdateLevelsUI();
    if (soundController) soundController->MenuMusicPlay();
}

// Advances the fade of CurrentMenuCG while canChange is set. The flag is cleared when fade_in
// reports the end, or when the panel no longer exists.
void UIManager::on_frame() {
    if (!canChange) return;
    eng::CanvasGroup* cg = CurrentMenuCG.get();
    if (!cg) {
        canChange = false;
        return;
    }
    // A speed that is not a positive number would never finish the fade: show the panel at once.
    const float step = std::isfinite(changeSpeed) && changeSpeed > 0 ? engine().delta_time() * changeSpeed : 1.0f;
    if (menus::fade_in(*cg, step)) canChange = false;
}

// Shows the panel called Name and hands its fade to on_frame. An unknown name returns before
// currentMenu is changed, so Back still steps from the last panel that was really opened.
void UIManager::OpenMenu(std::string Name) {
    if (soundController) soundController->ButtonClickPlay();
    eng::CanvasGroup* cg = menus::show_only(Menues, Name);
    if (!cg) {
        warn("no panel \"" + Name + "\" in Menues; every panel hidden");
        return;
    }
    currentMenu = Name;
    CurrentMenuCG = cg;
    canChange = true;
}

// Decides the back step from its arguments alone, without touching the scene, and Back carries it
// out. Names are compared exactly. In the store, a submenu other than "GunStore" goes to
// "GunStore" first, and from there the next step is "MainMenu".
UIManager::BackStep UIManager::back_step(const std::string& menu, const std::string* store_submenu) {
    using K = BackStep::Kind;
    if (menu == "MainMenu") return {K::Open, "ExitMenu"};
    if (menu == "ExitMenu" || menu == "LevelSelection" || menu == "Settings") return {K::Open, "MainMenu"};
    if (menu == "Store") {
        // Without a store in the scene there is no submenu to go back through.
        if (!store_submenu || *store_submenu == "GunStore") return {K::Open, "MainMenu"};
        return {K::StoreGunStore, ""};
    }
    // A panel not named above gets the default Kind::Nothing, so Back leaves the screen as it is.
    return {};
}

void UIManager::Back() {
    StoreUIManager* store = currentMenu == "Store" ? engine().find_component<StoreUIManager>() : nullptr;
    const BackStep step = back_step(currentMenu, store ? &store->currentSubmenu : nullptr);
    switch (step.kind) {
        case BackStep::Kind::Open: OpenMenu(step.panel); break;
        // store cannot be null here: back_step returns StoreGunStore only when it was given a
        // submenu, and Back passes one only when the store was found.
        case BackStep::Kind::StoreGunStore: store->OpenSubmenu("GunStore"); break;
        case BackStep::Kind::Nothing: break;
    }
}

void UIManager::PlayGame() { scene_table::load(engine(), scene_table::cut_scene); }

void UIManager::quitApplication() { engine().device().quit(); }

// Shared by the pop-ups and the gun store. The two steps are independent: an unset object does not
// stop the click sound, and a missing sound controller does not stop the panel.
void UIManager::show(const eng::Ref<eng::Object>& o, bool active, bool play_click) {
    if (o) o->set_active(active);
    if (play_click && soundController) soundController->PlayButtonClickPlay();
}

void UIManager::settingsPanel_On() { show(settingsPanel, true, true); }
void UIManager::settingsPanel_Off() { show(settingsPanel, false, true); }
void UIManager::exitPanel_On() { show(exitPanel, true, true); }
void UIManager::exitPanel_Off() { show(exitPanel, false, true); }
void UIManager::gunStoreEnable() { show(GunStore, true, false); }
void UIManager::gunStoreDisable() { show(GunStore, false, false); }

// Maps a button's name to an outside page, matched exactly and with its case; a name that is not
// listed only logs a warning.
void UIManager::OnButtonClick(std::string typeOfButton) {
    eng::Device& device = engine().device();
    if (typeOfButton == "MoreGames") device.open_url(menus::developer_page(engine()));
    else if (typeOfButton == "Rateus") device.open_url(menus::details_page(engine()));
    else if (typeOfButton == "Privacy") device.open_url(menus::privacy_page(engine()));
    else if (typeOfButton != "Share") warn("no outside link \"" + typeOfButton + "\"");
}

void UIManager::LoadingPanel_On() { scene_table::load(engine(), scene_table::level_loading); }

// --- level selection

void UIManager::UpdateLevelsUI() {
    const int total = engine().prefs().get_int(keys::TotalLevels);
    for (std::size_t i = 0; i < LevelButtons.size(); ++i) {
        eng::Button* b = LevelButtons[i].get();
        eng::Image* image = b ? b->object().get_component<eng::Image>() : nullptr;
        if (!image) continue;
        // Compared as signed 64-bit values: a negative total closes every level, where a
        // conversion to size_t would turn it into a huge number and open them all.
        image->color = static_cast<long long>(i) < total ? open_tint : closed_tint;
    }
    // Once every level is open a video would unlock nothing the player can play.
    if (unlock_video_button && !LevelButtons.empty())
        unlock_video_button->set_active(static_cast<long long>(total) < static_cast<long long>(LevelButtons.size()));
}

// Hides the overlays of the first unLockLevels - 2 entries of lockButtons: a saved 5 hides entries
// 0 to 2, while a saved 2 or less hides none. It only hides, so an overlay once removed stays off
// for the life of the scene as far as this method goes.
void UIManager::hide_unlocked_overlays() {
    // Widened before the subtraction so that a very low saved value cannot overflow an int.
    unlockLevels = saturate(static_cast<long long>(engine().prefs().get_int(keys::unLockLevels)) - 2);
    const long long hidden = std::min<long long>(unlockLevels, static_cast<long long>(lockButtons.size()));
    for (long long i = 0; i < hidden; ++i)
        if (lockButtons[static_cast<std::size_t>(i)]) lockButtons[static_cast<std::size_t>(i)]->set_active(false);
}

void UIManager::SelectLevel(int lvl) {
    // The argument comes from a binding; it must name a level of the mission before anything is written.
    const Mission* mission = menus::mission0(engine());
    if (!mission) {
        warn("no mission data loaded; level " + std::to_string(lvl) + " not chosen");
        return;
    }
    if (lvl < 0 || lvl >= static_cast<int>(mission->Levels.size())) {
        warn("the mission has no level " + std::to_string(lvl) + "; nothing chosen");
        return;
    }
    // Set for a closed level too, because typeMyMessage takes the level number and the reward it
    // shows from here.
    currentLevel = lvl;
    eng::Prefs& prefs = engine().prefs();
    if (lvl < prefs.get_int(keys::TotalLevels)) {
        // GameplayController::choose_level reads this key in the level scene, so it must be
        // written before the load is requested.
        prefs.set_int(keys::SelectedLevel, lvl);
        levelDescription = mission->Levels[static_cast<std::size_t>(lvl)].getObjective();
        if (loadingPanel) loadingPanel->set_active(true);
        // A refused load (logged by the engine) leaves the menu running: it must not stay covered.
        if (!scene_table::load(engine(), scene_table::level_loading) && loadingPanel) loadingPanel->set_active(false);
        start_routine(typeMyMessage(levelDescription, true));
    } else {
        // A closed level leaves SelectedLevel untouched and types this message instead of an
        // objective; the false passed below keeps GameStartPanel hidden.
        levelDescription = closed_level_message;
        start_routine(typeMyMessage(levelDescription, false));
    }
}

// Clears the read-outs, types _message one char at a time, then shows the level number, the reward
// and possibly the start panel. Despite its name, isLocked is true for an open level: it is passed
// straight to GameStartPanel. The message is taken by value because the routine outlives the call,
// and a later SelectLevel may overwrite levelDescription meanwhile.
eng::Routine UIManager::typeMyMessage(std::string _message, bool isLocked) {
    for (auto* text : {&DescriptionTxt, &LevelTxt, &RewardTxt})
        if (*text) (*text)->text.clear();
    if (reward_label) reward_label->set_active(false);
    if (GameStartPanel && GameStartPanel->active_self()) GameStartPanel->set_active(false);
    for (char c : _message) {
        if (DescriptionTxt) DescriptionTxt->text += c;
        // typingSpeed is a delay in seconds per char, so a larger value types more slowly: at 0.5
        // a message of 20 chars takes about 10 seconds.
        co_await eng::wait_seconds(typingSpeed);
    }
    // Levels count from 0 in the data and from 1 on screen: currentLevel 0 reads "Level: 1".
    if (LevelTxt) LevelTxt->text = "Level: " + std::to_string(static_cast<long long>(currentLevel) + 1);
    if (RewardTxt) {
        const Mission* mission = menus::mission0(engine());
        // Checked again although SelectLevel did so, since currentLevel is a public field and may
        // have changed during the waits.
        if (mission && currentLevel >= 0 && currentLevel < static_cast<int>(mission->Levels.size())) {
            RewardTxt->text = std::to_string(mission->Levels[static_cast<std::size_t>(currentLevel)].getReward());
            if (reward_label) reward_label->set_active(true);
        } else {
            warn("the mission has no level " + std::to_string(currentLevel) + "; no reward shown");
        }
    }
    if (GameStartPanel) GameStartPanel->set_active(isLocked);
    // Ends every typing routine of the menu, this one included: whichever finishes first stops the rest.
    stop_all_routines();
}

// The caller must have checked index against LevelsList; only an unset entry is tolerated here.
void UIManager::set_entry(int index, bool active) {
    if (LevelsList[static_cast<std::size_t>(index)]) LevelsList[static_cast<std::size_t>(index)]->set_active(active);
}

// The buttons' interactable flags stop a finger at the ends of the list, not a binding or a script.
void UIManager::nextButton() {
    const int size = static_cast<int>(LevelsList.size());
    if (selectedPlayer < 0 || selectedPlayer + 1 >= size) {
        warn("no level list entry after " + std::to_string(selectedPlayer) + "; not moved");
        return;
    }
    selectedPlayer += 1;
    // Reaching entry 9 of the 10 locks the button; the limit is the constant, while the guard
    // above uses the real list size.
    if (selectedPlayer >= last_list_entry && nextBtn) nextBtn->interactable = false;
    // selectedPlayer has already moved, so the entry to hide is the one before it: going from 3 to
    // 4 hides 3 and shows 4.
    set_entry(selectedPlayer - 1, false);
    set_entry(selectedPlayer, true);
    if (previousBtn) previousBtn->interactable = true;
}

void UIManager::previousButton() {
    const int size = static_cast<int>(LevelsList.size());
    if (selectedPlayer <= 0 || selectedPlayer >= size) {
        warn("no level list entry before " + std::to_string(selectedPlayer) + "; not moved");
        return;
    }
    // Hidden before the index moves, so selectedPlayer still names the old entry here; going from
    // 1 to 0 then locks the previous button.
    set_entry(selectedPlayer, false);
    selectedPlayer -= 1;
    if (selectedPlayer <= 0 && previousBtn) previousBtn->interactable = false;
    set_entry(selectedPlayer, true);
    if (nextBtn) nextBtn->interactable = true;
}

void UIManager::rewardedVideo() {
    // The saved progress has to change first: both calls below work from the saved keys and would
    // otherwise redraw the old state.
    rewards::unlock_one_more_level(engine().prefs());
    hide_unlocked_overlays();
    UpdateLevelsUI();
}

}  // namespace game
