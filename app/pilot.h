#pragma once
// The whole game played headless from launch, as a player meets it: it waits through the loading
// screens, presses the menu's play or level buttons, jumps in the cut scene and lands, lets the level's
// autoplay fight, presses continue on the win panel (replay on the failed one), and goes on to the next
// open level until every level of the mission is won. It presses buttons only as a finger could (the
// driver's click rules) and finds them by the operations their scene wiring calls, so it follows the
// scenes as they are authored.
//
// Given one level, it opens the menu's level selection and presses that level's button (the player has
// won the levels before it: see open_levels_up_to), and the run ends when that level is won or lost.
// It keeps a record of every attempt at a level for the run's summary.
#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"

namespace fps {
class PlayerBody;
}
namespace game {
class GameplayController;
}

namespace app {

// One attempt at a level, from its start to its end (or to the end of the run).
struct LevelRun {
    int level = 0;
    std::string result = "unfinished";  // "won", "lost" or "unfinished"
    // For a lost level: "player killed", "civilian hit", "bomb blast", "target escaped" or "other".
    std::string loss_cause;
    double seconds = 0;                 // game time from the level's start
    long long frames = 0;
    int kills = 0;
    int shots_fired = 0;  // the player's shots and blows
    int shots_hit = 0;    // those that reached something that takes damage
    double damage_taken = 0;
    double health_left = 0;
    // A hash of the player's pose, hit points and kills on every frame of the attempt: two runs with
    // the same fingerprint played the same fight frame for frame.
    std::uint64_t fingerprint = 0;
};

// Writes the saved progress of a player who has won levels 0 to level - 1: levels 0 to level are open.
// Progress already further along is kept.
void open_levels_up_to(eng::Prefs& prefs, int level);

class Pilot {
public:
    // level: play only this level, reached through the level selection. Without play, the pilot is
    // finished once it has led the player into the level, which it leaves to someone else.
    explicit Pilot(eng::Engine& engine, std::optional<int> level = std::nullopt, bool play = true);

    // Looks at the screen and presses what a player would press now; call before each frame.
    void act();
    // Every level of the mission has been won, or the one level asked for is over (or does not exist).
    bool finished() const { return finished_; }
    // The log line the game just wrote (the summary tells some losses apart by them).
    void heard(const eng::LogLine& line);

    // Levels won, levels lost, kills, cash and saved progress, simulated and wall time; and one verdict
    // line, "mission complete: ..." when every level was won and the saved progress is as the rewards
    // and unlocks say, "mission incomplete: ..." otherwise ("level N won: ..." / "level N not won: ..."
    // for one level).
    void print_summary(std::ostream& out) const;
    // The same as one JSON object: the seed, the level asked for, every attempt, the totals, the saved
    // progress, the verdict, and last, on a line of its own, the wall time, the one value that differs
    // between two runs of the same seed (so a comparison drops that line).
    void write_summary_json(std::ostream& out, std::uint32_t seed) const;
    bool complete() const;
    int levels_won() const { return static_cast<int>(won_.size()); }
    const std::vector<LevelRun>& runs() const { return runs_; }
    // Set when the level asked for is not one of the mission's.
    const std::string& error() const { return error_; }

private:
    void act_in_level();
    void act_in_cut_scene();
    void act_in_menu();
    void start_run(int level);
    void track_run();
    void end_run(bool won);
    std::string loss_cause() const;
    // Clicks the first button that accepts a click and whose wiring calls operation (with argument, when
    // given); returns whether one was clicked.
    bool press(const std::string& operation, const eng::Value* argument = nullptr);
    bool pressable(const std::string& operation);
    // The first button that accepts a click and whose wiring calls operation (with argument, when given).
    eng::Button* find_button(const std::string& operation, const eng::Value* argument);
    void note(const std::string& what);

    eng::Engine& engine_;
    std::optional<int> only_level_;
    bool play_ = true;
    std::string scene_;
    double scene_since_ = 0;  // game clock when the current scene started
    bool menu_stuck_noted_ = false;  // said that this menu visit offers nothing to press
    double parachute_offered_at_ = -1;
    std::set<int> won_;
    int lost_ = 0;
    int kills_ = 0;
    int level_count_ = -1;
    long long expected_cash_ = 0;
    bool level_over_ = false;  // the running level scene has been won or lost
    int playing_ = -1;         // the level being played
    eng::Ref<eng::Component> run_;  // the level manager of the run being played
    eng::Ref<game::GameplayController> controller_;  // the run's level controller and player
    eng::Ref<fps::PlayerBody> body_;
    std::vector<LevelRun> runs_;
    double run_started_ = 0;
    long long run_first_frame_ = 0;
    bool civilian_hit_ = false;    // the running attempt's log said a civilian was hit
    bool trigger_failed_ = false;  // or that a level trigger failed it
    double next_menu_press_ = 0;
    bool finished_ = false;
    std::string error_;
    // The screen's buttons, collected once per scene and level run (see find_button).
    std::vector<eng::Ref<eng::Button>> buttons_;
    std::string buttons_scene_;
    const eng::Component* buttons_run_ = nullptr;
    std::size_t buttons_objects_ = 0;
    const eng::Object* buttons_last_ = nullptr;
    double buttons_at_ = 0;  // game time of the collection
    std::chrono::steady_clock::time_point wall_start_;
};

}  // namespace app
