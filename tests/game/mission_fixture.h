#pragma once
// A level scene for mission tests: four levels side by side, the panels and read-outs, and recording
// stand-ins for what other subsystems provide (the player package's input and look components, the
// weapon loadout, the sound controller and the ad waterfall on "Main Camera"). The scene is served by
// a scene source, so replay, home and continue really load scenes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/mission/game_data.h"
#include "game/mission/game_manager.h"
#include "game/mission/gameplay_controller.h"
#include "game/mission/level_pause.h"
#include "kits/speech/recording_speech.h"
#include "platform/engine/all.h"
#include "platform/engine/audio.h"
#include "platform/engine/ui.h"

namespace mission_test {

// One call a stand-in received, with both clocks at that moment.
struct Call {
    std::string what;
    double time;  // game clock
    double real;  // real-time clock
};

struct LevelSceneOptions {
    bool game_data = true;
    bool sound_controller = true;
    bool look_component = true;
};

// The four authored levels: rewards 100, 250, 25, 0; targets 3, 2, 1, 2; level 2 is the sniper level.
// Level part i holds targets[i] enemies; its start pose sits at (10 i, 0, 5) facing 90 i degrees.
inline constexpr int kLevels = 4;
inline constexpr int kRewards[kLevels] = {100, 250, 25, 0};
inline constexpr int kTargets[kLevels] = {3, 2, 1, 2};
inline constexpr int kSniperLevel = 2;

class MissionTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override;
    void TearDown() override;

    // Loads the level scene with "SelectedLevel" as it stands and runs its first frame.
    void start_level();
    // Writes "SelectedLevel" (and "TotalLevels" as the menu would have) and starts the level scene.
    void start_level(int selected, int total_levels);

    game::GameplayController& controller() const;
    game::GameManager& manager() const;
    eng::Object& object(const std::string& path) const;
    eng::Text& text(const std::string& path) const;
    bool active(const std::string& path) const;

    // An enemy of the running level dies as an enemy does: it reports the kill and its object goes a
    // second later.
    void kill_enemy();
    // Advances frames until done() holds or max_real seconds of real time have passed; returns the real
    // seconds it took, or -1 when done() never held.
    double run_until(const std::function<bool()>& done, double max_real = 30);
    void run_for(double real_seconds);

    // Calls received whose text is what, and the first one's clock values.
    int count(const std::string& what) const;
    const Call* first(const std::string& what) const;
    int started(const std::string& clip);  // times a sound of that clip started

    eng::Engine engine;
    LevelSceneOptions options;
    std::vector<Call> calls;
    kits::RecordingSpeech* speech = nullptr;
    std::vector<eng::Ref<eng::Object>> dying;
};

}  // namespace mission_test
