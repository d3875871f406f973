#include "app/pilot.h"

#include <ostream>

#include "game/mission/game_data.h"
#include "game/mission/game_manager.h"
#include "game/shared/kill_counter.h"
#include "game/shared/scene_table.h"
#include "kits/ads/sandbox_ad_view.h"
#include "platform/engine/ui.h"

namespace app {

namespace {
// How long a player falls before pulling the parachute cord (it opens by itself after 21.4 s).
constexpr double free_fall_seconds = 12;
// How long the pilot looks for the menu's buttons before it says that there are none.
constexpr double menu_patience = 5;

bool calls(const eng::Button& b, const std::string& operation, const eng::Value* argument) {
    for (const eng::Binding& binding : b.on_click)
        if (binding.operation == operation && (!argument || binding.argument == *argument)) return true;
    return false;
}
}  // namespace

Pilot::Pilot(eng::Engine& engine) : engine_(engine), wall_start_(std::chrono::steady_clock::now()) {}

void Pilot::note(const std::string& what) { engine_.log().info("pilot: " + what); }

bool Pilot::pressable(const std::string& operation) const {
    for (eng::Object* o : engine_.objects())
        for (auto* b : o->get_components<eng::Button>())
            if (b->accepts_clicks() && calls(*b, operation, nullptr)) return true;
    return false;
}

bool Pilot::press(const std::string& operation, const eng::Value* argument) {
    // A full-screen advertisement takes every touch; a player waits for it to go.
    if (kits::sandbox_ad_showing(engine_)) return false;
    for (eng::Object* o : engine_.objects())
        for (auto* b : o->get_components<eng::Button>())
            if (b->accepts_clicks() && calls(*b, operation, argument)) {
                note("presses \"" + o->path() + "\" (" + operation + ")");
                return b->click();
            }
    return false;
}

void Pilot::act() {
    if (finished_) return;
    if (engine_.scene_name() != scene_) {
        scene_ = engine_.scene_name();
        scene_since_ = engine_.time();
        menu_stuck_noted_ = false;
        level_over_ = false;
        parachute_offered_at_ = -1;
    }
    if (scene_ == game::scene_table::level.name) act_in_level();
    else if (scene_ == game::scene_table::cut_scene.name) act_in_cut_scene();
    else if (scene_ == game::scene_table::main_menu.name) act_in_menu();
    // The loading screens need nothing: they move on by themselves.
}

void Pilot::act_in_level() {
    game::GameManager* manager = game::GameManager::instance.get();
    if (!manager) return;
    // A new run of the level scene (also a replay, which keeps the scene's name) has a new manager.
    if (manager != run_.get()) {
        run_ = manager;
        level_over_ = false;
        level_count_ = game::GameData::level_count();
        const int selected = engine_.prefs().get_int("SelectedLevel");
        playing_ = selected >= 0 && (level_count_ < 0 || selected < level_count_) ? selected : 0;
    }
    if (!level_over_ && manager->gameState == game::GameState::Completed) {
        level_over_ = true;
        kills_ += game::terrorist_kill_count;
        if (won_.insert(playing_).second) note("level " + std::to_string(playing_) + " won");
        if (game::GameData* data = game::GameData::Instance.get())
            if (const game::Level* level = data->getSelectedLevel(0, playing_)) expected_cash_ += level->getReward();
    } else if (!level_over_ && manager->gameState == game::GameState::Failed) {
        level_over_ = true;
        kills_ += game::terrorist_kill_count;
        ++lost_;
        note("level " + std::to_string(playing_) + " lost");
    }
    if (!level_over_) return;
    if (manager->gameState != game::GameState::Completed) {
        press("OnReplayPressed");
        return;
    }
    // The win is saved when the panel comes up; after the last level the mission is over.
    if (!pressable("OnContinueePressed")) return;
    if (level_count_ > 0 && static_cast<int>(won_.size()) >= level_count_) finished_ = true;
    else press("OnContinueePressed");
}

void Pilot::act_in_cut_scene() {
    if (press("jumpNow")) return;
    if (pressable("openParachuteButton")) {
        if (parachute_offered_at_ < 0) parachute_offered_at_ = engine_.time();
        if (engine_.time() - parachute_offered_at_ >= free_fall_seconds && press("openParachuteButton")) return;
    }
    // Landed before the first level: the panel that leads on (the intro's skip button).
    if (eng::Object* canvas = engine_.find("Canvas"); canvas && canvas->child_count() > 4 && canvas->child(4)->active_self())
        press("skip");
}

void Pilot::act_in_menu() {
    // One press at a time: a level button that leads nowhere (a closed level) is not hammered.
    if (engine_.time() < next_menu_press_) return;
    next_menu_press_ = engine_.time() + 1.0;
    int target = 0;
    while (won_.count(target)) ++target;
    if (won_.empty() && press("PlayGame")) return;
    const eng::Value level(static_cast<std::int64_t>(target));
    if (!won_.empty() && press("SelectLevel", &level)) return;
    if (!won_.empty() && !pressable("SelectLevel")) {
        const eng::Value panel(std::string("LevelSelection"));
        if (press("OpenMenu", &panel)) return;
    }
    // A menu without play or level buttons is a broken menu: say so once and let the run end
    // incomplete, rather than play on around it and hide the fault.
    if (engine_.time() - scene_since_ < menu_patience || menu_stuck_noted_) return;
    menu_stuck_noted_ = true;
    note(std::string("the menu offers no ") + (won_.empty() ? "play" : "level") + " button to press");
}

bool Pilot::complete() const {
    if (level_count_ <= 0 || static_cast<int>(won_.size()) < level_count_) return false;
    auto& prefs = engine_.prefs();
    return prefs.get_int("TotalLevels") == level_count_ && prefs.get_int("TotalCash") == expected_cash_;
}

void Pilot::print_summary(std::ostream& out) const {
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start_).count();
    auto& prefs = engine_.prefs();
    // The level count is read in the level scene: before the first level it is not known.
    const bool counted = level_count_ >= 0;
    out << "mission: ";
    if (counted) out << won_.size() << " of " << level_count_ << " levels won, ";
    else out << "no level reached, ";
    out << lost_ << " lost, " << kills_ << " kills\n"
        << "saved progress: TotalCash " << prefs.get_int("TotalCash") << ", TotalLevels " << prefs.get_int("TotalLevels")
        << ", unLockLevels " << prefs.get_int("unLockLevels") << ", SelectedLevel " << prefs.get_int("SelectedLevel")
        << '\n'
        << "time: " << engine_.time() << " s simulated, " << wall << " s wall";
    if (wall > 0) out << " (" << static_cast<long long>(engine_.time() / wall) << "x real time)";
    out << '\n';
    if (complete())
        out << "mission complete: every level won; TotalLevels " << level_count_ << " is the level count; TotalCash "
            << expected_cash_ << " is the rewards won\n";
    else if (!counted)
        out << "mission incomplete: no level was reached; TotalLevels " << prefs.get_int("TotalLevels") << ", TotalCash "
            << prefs.get_int("TotalCash") << '\n';
    else
        out << "mission incomplete: " << won_.size() << " of " << level_count_ << " levels won; TotalLevels "
            << prefs.get_int("TotalLevels") << " (levels " << level_count_ << "), TotalCash " << prefs.get_int("TotalCash")
            << " (rewards " << expected_cash_ << ")\n";
}

}  // namespace app
