/*
 * Drives a level-selection screen through a row of highlight objects, one per list index. Frames
 * keep starting a delayed routine until the flag once is cleared; that routine lights the saved
 * index, and button presses afterwards move the highlight. Both paths share imageButton, where
 * empty entries are skipped.
 */
#include "game/menus/level_slection_manager.h"

#include <string>

#include "game/shared/scene_table.h"
#include "game/menus/start_panel.h"
#include "game/shared/saved_keys.h"
#include "platform/engine/engine.h"

namespace game {

void LevelSlectionManager::describe(eng::TypeBuilder<LevelSlectionManager>& t) {
    t.name("LevelSlectionManager");
    t.field("selectSound", &LevelSlectionManager::selectSound);
    t.state("audi", &LevelSlectionManager::audi);
    t.field("imageButton", &LevelSlectionManager::imageButton);
    t.field("once", &LevelSlectionManager::once);
    t.op("LevelSelectionButtons", &LevelSlectionManager::LevelSelectionButtons);
    t.op("PlayButton", &LevelSlectionManager::PlayButton);
}

void LevelSlectionManager::on_first_active() { audi = object().get_component<eng::AudioSource>(); }

// Every frame until the first routine ends another one starts; they all show the same highlight.
void LevelSlectionManager::on_frame() {
    if (once) start_routine(show_unlocked());
}

// The saved number is read after the half-second wait. The first routine to finish clears once, so
// later ones still waiting do not repeat the warning, and on_frame starts no more.
eng::Routine LevelSlectionManager::show_unlocked() {
    co_await eng::wait_seconds(0.5f);
    const int n = engine().prefs().get_int(keys::unlockNum);
    if (n >= 0 && n < static_cast<int>(imageButton.size()) && imageButton[static_cast<std::size_t>(n)])
        imageButton[static_cast<std::size_t>(n)]->set_active(true);
    else if (once)
        warn("\"unlockNum\" " + std::to_string(n) + " names no highlight");
    once = false;
}

// An index matching no entry hides every highlight and plays no sound.
void LevelSlectionManager::LevelSelectionButtons(int any) {
    for (std::size_t i = 0; i < imageButton.size(); ++i) {
        if (!imageButton[i]) continue;
        if (static_cast<int>(i) == any) {
            if (audi) audi->play_one_shot(selectSound, 1.0f);
            imageButton[i]->set_active(true);
        } else {
            imageButton[i]->set_active(false);
        }
    }
}

void LevelSlectionManager::PlayButton() {
    // A static flag, so the value set here outlives this component.
    StartPanel::first = false;
    scene_table::load(engine(), scene_table::main_menu);
}

}  // namespace game
