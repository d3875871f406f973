#pragma once
// The whole game played headless from launch, as a player meets it: it waits through the loading
// screens, presses the menu's play or level buttons, jumps in the cut scene and lands, lets the level's
// autoplay fight, presses continue on the win panel (replay on the failed one), and goes on to the next
// open level until every level of the mission is won. It presses buttons only as a finger could (the
// driver's click rules) and finds them by the operations their scene wiring calls, so it follows the
// scenes as they are authored.
#include <chrono>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"

namespace app {

class Pilot {
public:
    explicit Pilot(eng::Engine& engine);

    // Looks at the screen and presses what a player would press now; call before each frame.
    void act();
    // Every level of the mission has been won.
    bool finished() const { return finished_; }

    // Levels won, levels lost, kills, cash and saved progress, simulated and wall time; and one verdict
    // line, "mission complete: ..." when every level was won and the saved progress is as the rewards
    // and unlocks say, "mission incomplete: ..." otherwise.
    void print_summary(std::ostream& out) const;
    bool complete() const;
    int levels_won() const { return static_cast<int>(won_.size()); }

private:
    void act_in_level();
    void act_in_cut_scene();
    void act_in_menu();
    // Clicks the first button that accepts a click and whose wiring calls operation (with argument, when
    // given); returns whether one was clicked.
    bool press(const std::string& operation, const eng::Value* argument = nullptr);
    bool pressable(const std::string& operation);
    // The first button that accepts a click and whose wiring calls operation (with argument, when given).
    eng::Button* find_button(const std::string& operation, const eng::Value* argument);
    void note(const std::string& what);

    eng::Engine& engine_;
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
    double next_menu_press_ = 0;
    bool finished_ = false;
    // The screen's buttons, collected once per scene and level run (see find_button).
    std::vector<eng::Ref<eng::Button>> buttons_;
    std::string buttons_scene_;
    const eng::Component* buttons_run_ = nullptr;
    std::size_t buttons_objects_ = 0;
    const eng::Object* buttons_last_ = nullptr;
    std::chrono::steady_clock::time_point wall_start_;
};

}  // namespace app
