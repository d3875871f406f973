#include "app/pilot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>

#include "fps/player_body.h"
#include "fps/player_look.h"
#include "fps/weapon.h"
#include "fps/weapon_inventory.h"
#include "game/mission/game_data.h"
#include "game/mission/game_manager.h"
#include "game/mission/gameplay_controller.h"
#include "game/shared/kill_counter.h"
#include "game/shared/saved_keys.h"
#include "game/shared/scene_table.h"
#include "platform/ad_overlay.h"
#include "platform/engine/json.h"
#include "platform/engine/portable.h"
#include "platform/engine/ui.h"

namespace app {

namespace {
// How long a player falls before pulling the parachute cord (it opens by itself after 21.4 s).
constexpr double free_fall_seconds = 12;
// How long the pilot looks for the menu's buttons before it says that there are none.
constexpr double menu_patience = 5;
// Game seconds between searches for buttons made after the screen's were collected.
constexpr double new_button_search = 0.5;

bool calls(const eng::Button& b, const std::string& operation, const eng::Value* argument) {
    for (const eng::Binding& binding : b.on_click)
        if (binding.operation == operation && (!argument || binding.argument == *argument)) return true;
    return false;
}

// FNV-1a over the bytes of each value mixed in.
struct Fingerprint {
    std::uint64_t& h;
    void mix(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xFFu;
            h *= 1099511628211ull;
        }
    }
    void mix(float f) { mix(eng::bit_cast<std::uint32_t>(f)); }
    void mix(eng::Vec3 v) { mix(v.x), mix(v.y), mix(v.z); }
};
constexpr std::uint64_t fingerprint_start = 14695981039346656037ull;

std::string hex(std::uint64_t v) {
    char text[17];
    auto end = std::to_chars(text, text + sizeof text, v, 16).ptr;
    return std::string(16 - static_cast<std::size_t>(end - text), '0') + std::string(text, end);
}
}  // namespace

void open_levels_up_to(eng::Prefs& prefs, int level) {
    // As the unlocks of winning levels 0 to level - 1 leave it (see progress::save_win).
    if (prefs.get_int(game::keys::TotalLevels) >= level + 1) return;
    prefs.set_int(game::keys::TotalLevels, level + 1);
    prefs.set_int(game::keys::unLockLevels, level + 2);
}

Pilot::Pilot(eng::Engine& engine, std::optional<int> level, bool play)
    : engine_(engine), only_level_(level), play_(play), wall_start_(std::chrono::steady_clock::now()) {}

void Pilot::note(const std::string& what) { engine_.log().info("pilot: " + what); }

void Pilot::heard(const eng::LogLine& line) {
    // The lines the game writes as it fails a level: a civilian's body part hit, and a level trigger
    // reached by what must not reach it (also written when the player's health runs out).
    if (line.text == "Level Failed") civilian_hit_ = true;
    else if (line.text == "LevelFailed") trigger_failed_ = true;
}

eng::Button* Pilot::find_button(const std::string& operation, const eng::Value* argument) {
    auto search = [&]() -> eng::Button* {
        for (const eng::Ref<eng::Button>& ref : buttons_)
            if (eng::Button* b = ref.get(); b && !b->destroy_pending() && b->accepts_clicks() && calls(*b, operation, argument))
                return b;
        return nullptr;
    };
    // A screen's buttons are there when it is built (panels show and hide them): they are collected once
    // per screen, and again only when a search finds nothing and objects have been made since.
    const auto& objects = engine_.objects();
    const eng::Object* last = objects.empty() ? nullptr : objects.back();
    const bool new_screen = scene_ != buttons_scene_ || run_.get() != buttons_run_;
    if (!new_screen)
        if (eng::Button* b = search()) return b;
    // Objects come and go all the time in a fight; a button made since is looked for twice a second.
    if (!new_screen && ((objects.size() == buttons_objects_ && last == buttons_last_) ||
                        engine_.time() < buttons_at_ + new_button_search))
        return nullptr;
    buttons_.clear();
    for (eng::Object* o : objects)
        for (auto* b : o->get_components<eng::Button>()) buttons_.emplace_back(b);
    buttons_scene_ = scene_;
    buttons_run_ = run_.get();
    buttons_objects_ = objects.size();
    buttons_last_ = last;
    buttons_at_ = engine_.time();
    return search();
}

bool Pilot::pressable(const std::string& operation) { return find_button(operation, nullptr) != nullptr; }

bool Pilot::press(const std::string& operation, const eng::Value* argument) {
    // A full-screen advertisement takes every touch; a player waits for it to go.
    eng::Button* b = find_button(operation, argument);
    if (!b || kits::ad_overlay_showing(engine_)) return false;
    note("presses \"" + b->object().path() + "\" (" + operation + ")");
    return b->click();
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
    if (scene_ == game::scene_table::level.name) {
        if (play_) act_in_level();
        else finished_ = true;
    } else if (scene_ == game::scene_table::cut_scene.name) {
        act_in_cut_scene();
    } else if (scene_ == game::scene_table::main_menu.name) {
        act_in_menu();
    }
    // The loading screens need nothing: they move on by themselves.
}

void Pilot::start_run(int level) {
    LevelRun r;
    r.level = level;
    r.fingerprint = fingerprint_start;
    runs_.push_back(r);
    run_started_ = engine_.time();
    run_first_frame_ = static_cast<long long>(engine_.clock().frame);
    civilian_hit_ = trigger_failed_ = false;
    controller_ = engine_.find_component<game::GameplayController>();
    body_ = engine_.find_component<fps::PlayerBody>();
}

void Pilot::track_run() {
    if (runs_.empty()) return;
    LevelRun& r = runs_.back();
    if (!body_) body_ = engine_.find_component<fps::PlayerBody>();  // a level part that switched the player on
    Fingerprint f{r.fingerprint};
    if (const fps::PlayerBody* body = body_.get()) {
        f.mix(body->object().position());
        f.mix(body->hit_points());
        if (const fps::PlayerLook* look = body->look.get()) f.mix(look->object().euler_angles());
    }
    f.mix(static_cast<std::uint32_t>(game::terrorist_kill_count));
}

void Pilot::end_run(bool won) {
    LevelRun& r = runs_.back();
    r.result = won ? "won" : "lost";
    r.seconds = engine_.time() - run_started_;
    r.frames = static_cast<long long>(engine_.clock().frame) - run_first_frame_;
    r.kills = game::terrorist_kill_count;
    if (!won) r.loss_cause = loss_cause();
    if (const fps::PlayerBody* body = body_.get()) {
        r.damage_taken = body->damage_taken();
        r.health_left = body->hit_points();
    }
    if (const auto* inventory = engine_.find_component<fps::WeaponInventory>())
        for (const fps::Weapon* w : inventory->object().get_components_in_children<fps::Weapon>(true)) {
            r.shots_fired += w->attacks();
            r.shots_hit += w->hits();
        }
}

// What ended a lost level, from what the level shows: the player's death, the scripted blasts, and
// from the log a hit civilian or a level trigger reached (the fleeing target at its gate).
std::string Pilot::loss_cause() const {
    if (const fps::PlayerBody* body = body_.get(); body && (body->dead() || body->hit_points() < 1))
        return "player killed";
    if (const game::GameplayController* c = controller_.get())
        if ((c->Blast && c->Blast->active_in_hierarchy()) || (c->blast2 && c->blast2->active_in_hierarchy()))
            return "bomb blast";
    if (civilian_hit_) return "civilian hit";
    if (trigger_failed_) return "target escaped";
    return "other";
}

void Pilot::act_in_level() {
    game::GameManager* manager = game::GameManager::instance.get();
    if (!manager) return;
    // A new run of the level scene (also a replay, which keeps the scene's name) has a new manager.
    if (manager != run_.get()) {
        run_ = manager;
        level_over_ = false;
        level_count_ = game::GameData::level_count();
        const int selected = engine_.prefs().get_int(game::keys::SelectedLevel);
        playing_ = selected >= 0 && (level_count_ < 0 || selected < level_count_) ? selected : 0;
        start_run(playing_);
    }
    if (!level_over_) track_run();
    // A loss shows the failed panel: the player's death also sets the state, level triggers, a hit
    // civilian and the blasts only show the panel.
    const game::GameplayController* controller = controller_.get();
    const bool failed = manager->gameState == game::GameState::Failed ||
                        (controller && controller->_levelFailed && controller->_levelFailed->active_in_hierarchy());
    if (!level_over_ && manager->gameState == game::GameState::Completed) {
        level_over_ = true;
        end_run(true);
        kills_ += game::terrorist_kill_count;
        if (won_.insert(playing_).second) note("level " + std::to_string(playing_) + " won");
        if (game::GameData* data = game::GameData::Instance.get())
            if (const game::Level* level = data->getSelectedLevel(0, playing_)) expected_cash_ += level->getReward();
    } else if (!level_over_ && failed) {
        level_over_ = true;
        end_run(false);
        kills_ += game::terrorist_kill_count;
        ++lost_;
        note("level " + std::to_string(playing_) + " lost (" + runs_.back().loss_cause + ")");
    }
    if (!level_over_) return;
    if (manager->gameState != game::GameState::Completed) {
        // One level asked for: its one attempt is over once the failed panel offers its buttons.
        if (only_level_) finished_ = pressable("OnReplayPressed");
        else press("OnReplayPressed");
        return;
    }
    // The win is saved when the panel comes up; after the last level the mission is over.
    if (!pressable("OnContinueePressed")) return;
    if (only_level_ || (level_count_ > 0 && static_cast<int>(won_.size()) >= level_count_)) finished_ = true;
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
    if (only_level_) {
        level_count_ = game::GameData::level_count();
        if (level_count_ >= 0 && *only_level_ >= level_count_) {
            error_ = "--level " + std::to_string(*only_level_) + ": the mission has " + std::to_string(level_count_) +
                     " levels (0 to " + std::to_string(level_count_ - 1) + ")";
            finished_ = true;
            return;
        }
    }
    int target = only_level_.value_or(0);
    while (!only_level_ && won_.count(target)) ++target;
    const bool choose = only_level_ || !won_.empty();
    if (!choose && press("PlayGame")) return;
    const eng::Value level(static_cast<std::int64_t>(target));
    if (choose && press("SelectLevel", &level)) return;
    if (choose && !pressable("SelectLevel")) {
        const eng::Value panel(std::string("LevelSelection"));
        if (press("OpenMenu", &panel)) return;
    }
    // A menu without play or level buttons is a broken menu: say so once and let the run end
    // incomplete, rather than play on around it and hide the fault.
    if (engine_.time() - scene_since_ < menu_patience || menu_stuck_noted_) return;
    menu_stuck_noted_ = true;
    note(std::string("the menu offers no ") + (choose ? "level" : "play") + " button to press");
}

bool Pilot::complete() const {
    if (only_level_) return won_.count(*only_level_) > 0;
    if (level_count_ <= 0 || static_cast<int>(won_.size()) < level_count_) return false;
    auto& prefs = engine_.prefs();
    return prefs.get_int(game::keys::TotalLevels) == level_count_ && prefs.get_int(game::keys::TotalCash) == expected_cash_;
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
    if (only_level_) {
        const LevelRun* r = runs_.empty() ? nullptr : &runs_.back();
        if (complete())
            out << "level " << *only_level_ << " won: " << r->seconds << " s, " << r->kills << " kills, " << r->damage_taken
                << " damage taken\n";
        else
            out << "level " << *only_level_ << " not won: "
                << (r ? r->result + (r->loss_cause.empty() ? "" : " (" + r->loss_cause + ")") : std::string("never started"))
                << '\n';
    } else if (complete()) {
        out << "mission complete: every level won; TotalLevels " << level_count_ << " is the level count; TotalCash "
            << expected_cash_ << " is the rewards won\n";
    } else if (!counted) {
        out << "mission incomplete: no level was reached; TotalLevels " << prefs.get_int("TotalLevels") << ", TotalCash "
            << prefs.get_int("TotalCash") << '\n';
    } else {
        out << "mission incomplete: " << won_.size() << " of " << level_count_ << " levels won; TotalLevels "
            << prefs.get_int("TotalLevels") << " (levels " << level_count_ << "), TotalCash " << prefs.get_int("TotalCash")
            << " (rewards " << expected_cash_ << ")\n";
    }
}

void Pilot::write_summary_json(std::ostream& out, std::uint32_t seed) const {
    using eng::Value;
    auto whole = [](long long n) { return Value(static_cast<std::int64_t>(n)); };
    Value::Array levels;
    for (const LevelRun& r : runs_)
        levels.emplace_back(Value::Map{{"level", whole(r.level)},
                                       {"result", r.result},
                                       {"loss_cause", r.loss_cause.empty() ? Value() : Value(r.loss_cause)},
                                       {"seconds", r.seconds},
                                       {"frames", whole(r.frames)},
                                       {"kills", whole(r.kills)},
                                       {"shots_fired", whole(r.shots_fired)},
                                       {"shots_hit", whole(r.shots_hit)},
                                       {"damage_taken", r.damage_taken},
                                       {"health_left", r.health_left},
                                       {"fingerprint", hex(r.fingerprint)}});
    auto& prefs = engine_.prefs();
    Value::Map progress;
    for (const char* key : {game::keys::TotalCash, game::keys::TotalLevels, game::keys::unLockLevels, game::keys::SelectedLevel})
        progress.emplace_back(key, whole(prefs.get_int(key)));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start_).count();
    const std::pair<const char*, Value> fields[] = {
        {"seed", whole(seed)},
        {"level", only_level_ ? whole(*only_level_) : Value()},
        {"complete", complete()},
        {"levels_won", whole(static_cast<long long>(won_.size()))},
        {"levels_lost", whole(lost_)},
        {"kills", whole(kills_)},
        {"game_seconds", engine_.time()},
        {"frames", whole(static_cast<long long>(engine_.clock().frame))},
        {"levels", std::move(levels)},
        {"saved_progress", std::move(progress)},
    };
    // One key a line, so that the wall time, last, can be dropped by line as well as by key.
    out << "{\n";
    for (const auto& [key, value] : fields) out << "\"" << key << "\": " << eng::to_json(value) << ",\n";
    out << "\"wall_seconds\": " << eng::to_json(Value(wall)) << "\n}\n";
}

}  // namespace app
