// End to end, headless: a small level scene file with a guard, a patrol and a sentry. The package's
// autoplay player walks up to them, is detected, the enemies alert, chase and shoot through real
// navigation and ray casts, the player kills the level's target and the level is won through the
// slow-motion window, with the reward saved. Prints a short summary of the run.
#include <algorithm>
#include <cstdio>

#include "engine/register_components.h"
#include "engine/scene/content_loader.h"
#include "engine/scene/file_scenes.h"
#include "fps/player_body.h"
#include "fps/register.h"
#include "game/combat/combat_random.h"
#include "game/combat/gun_data_manager.h"
#include "game/combat/terrorist_ai.h"
#include "game/mission/game_manager.h"
#include "game/register.h"
#include "kits/indicator/recording_indicator.h"
#include "kits/touch/register.h"
#include "platform/engine/all.h"
#include "platform/engine/audio.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the level's enemy detection zone: the player walking into its trigger alerts its enemy.
class Detector : public eng::Component {
public:
    // Static because the test holds no pointer to the detectors; it adds up over all of them and
    // SetUp sets it back to zero.
    static inline int detections = 0;
    void on_trigger_enter(eng::Collider& other) override {
        auto* owner = object().get_component_in_parent<game::TerroristAI>();
        // The owner is checked for null before getAlert is called on it. An enemy that is already
        // alerted is skipped, so walking in and out of its zone does not count twice.
        if (!other.object().compare_tag("Player") || !owner || owner->getAlert()) return;
        ++detections;
        owner->setAlert();
    }
    static void describe(eng::TypeBuilder<Detector>& t) { t.name("CombatTestDetector"); }
};

class CombatLevel : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    // The types are registered before the content and scenes that may name them are loaded. The
    // statics are reset because they outlive the fixture.
    void SetUp() override {
        eng::register_engine_components();
        fps::register_fps_components();
        kits::register_touch_components();
        game::register_game_components();
        eng::register_type<Detector>();
        Detector::detections = 0;
        game::TerroristAI::a = 0;
        game::combat_random::reseed(11);
        const std::string dir = std::string(SHOOTER_SOURCE_DIR) + "/tests/game/fixtures/combat_level";
        auto problems = eng::load_content(engine, dir);
        // The message is evaluated on failure alone, so front() is not called on an empty list.
        ASSERT_TRUE(problems.empty()) << problems.front();
        engine.set_scene_source(std::make_shared<eng::FileSceneSource>(engine, dir + "/scenes"));
        auto owned = std::make_unique<kits::RecordingIndicator>();
        // Taken before the move, because the engine owns the indicator afterwards. The pointer
        // stays usable while the engine member lives.
        indicator = owned.get();
        engine.add_system(std::move(owned));
        engine.prefs().set_int("TotalLevels", 1);
        engine.prefs().set_int("SelectedLevel", 0);
    }
    // Includes inactive objects because the result panels are looked up while hidden. A wrong path
    // throws and fails the test by name instead of handing back null.
    eng::Object& object(const char* path) const {
        eng::Object* o = engine.find_including_inactive(path);
        if (!o) throw std::runtime_error(std::string("no object ") + path);
        return *o;
    }
    // Returns null when the object is not found or has no TerroristAI. The loop below asks again
    // every frame instead of keeping a pointer to an enemy that may be gone.
    game::TerroristAI* enemy(const char* path) const {
        eng::Object* o = engine.find(path);
        return o ? o->get_component<game::TerroristAI>() : nullptr;
    }

    eng::Engine engine;
    kits::RecordingIndicator* indicator = nullptr;
};

TEST_F(CombatLevel, TheAutoplayPlayerFightsItsWayToTheWin) {
    engine.set_build_list({"CombatLevel"});
    const bool loading = engine.load_scene("CombatLevel");
    // Checked ahead of the load result, so the messages explaining a failed load are reported
    // before the assertion ends the test. The same check after two frames catches what the first
    // updates log.
    for (auto& l : engine.log().lines()) EXPECT_EQ(l.level, eng::LogLevel::Info) << l.text;
    ASSERT_TRUE(loading);
    engine.run_frames(2, kFrame);
    for (auto& l : engine.log().lines()) EXPECT_EQ(l.level, eng::LogLevel::Info) << l.text;
    ASSERT_TRUE(object("Loadout").get_component<game::GunDataManager>()) << "the loadout is combat's own";
    EXPECT_EQ(indicator->targets().size(), 3u);

    auto* body = object("Player").get_component<fps::PlayerBody>();
    auto* manager = object("Manager").get_component<game::GameManager>();
    eng::Object& won = object("Canvas/Complete");
    // The three posts are copied before the loop as the reference points for all later movement
    // checks.
    const eng::Vec3 guard_post = object("Level/Guard").position();
    const eng::Vec3 patrol_start = object("Level/Patrol").position();
    const eng::Vec3 sentry_post = object("Level/Sentry").position();
    // guard_stood begins true and one failed frame turns it false for good; patrol_walked begins
    // false and one good frame makes it true for good.
    bool guard_stood = true, patrol_walked = false;
    float sentry_ran = 0;
    // -1 marks an event that has not happened yet. The interval up to the win is measured in real
    // time, because slow motion stretches game time.
    double last_kill_real = -1, won_real = -1, completed_game = -1;
    int kills_seen = 0, shots_at_win = -1;

    auto shots = [&] { return eng::audio(engine).log().started_count("enemy_fire"); };
    // Ends on the win panel, the failure panel or 120 real seconds, so a stalled fight cannot hang
    // the test.
    while (engine.real_time() < 120 && won_real < 0 && !object("Canvas/Failed").active_self()) {
        engine.advance(kFrame);
        if (auto* guard = enemy("Level/Guard"); guard && !guard->isAlerted)
            guard_stood = guard_stood && eng::distance(guard->object().position(), guard_post) < 0.01f;
        if (auto* patrol = enemy("Level/Patrol"); patrol && !patrol->isAlerted)
            patrol_walked = patrol_walked || eng::distance(patrol->object().position(), patrol_start) > 1;
        if (auto* sentry = enemy("Level/Sentry"))
            sentry_ran = std::max(sentry_ran, eng::distance(sentry->object().position(), sentry_post));
        if (game::TerroristAI::a > kills_seen) {
            // Each rise moves the time forward, so last_kill_real ends up belonging to the latest
            // one.
            kills_seen = game::TerroristAI::a;
            last_kill_real = engine.real_time();
        }
        // Taken once, on the first frame seen as Completed. Refreshing it later would hide shots
        // fired between completion and the win panel.
        if (completed_game < 0 && manager->gameState == game::GameState::Completed) {
            completed_game = engine.time();
            shots_at_win = shots();
        }
        if (won.active_self()) won_real = engine.real_time();
    }
    const int fired = shots();
    // Printed ahead of the checks, so a failing run leaves its summary as well.
    std::printf("[ combat  ] kills %d, shots fired by enemies %d, detections %d, player health %.1f, result %s after %.1f s\n",
                game::TerroristAI::a, fired, Detector::detections, body->hit_points(),
                won_real >= 0 ? "won" : object("Canvas/Failed").active_self() ? "failed" : "undecided", engine.real_time());

    EXPECT_TRUE(guard_stood) << "the guard stood its post until alerted";
    EXPECT_TRUE(patrol_walked) << "the patrol walked its route until alerted";
    EXPECT_GE(Detector::detections, 1) << "the player was detected";
    EXPECT_GT(sentry_ran, 15) << "the sentry, alerted from the start, chased the player around the cover";
    EXPECT_GT(fired, 0);
    EXPECT_LT(body->hit_points(), 100) << "enemy shots reached the player";
    // An assertion, since with won_real still at -1 the interval below would mean nothing.
    ASSERT_GE(won_real, 0) << "the level was won";
    EXPECT_GE(game::TerroristAI::a, 2);
    // The small allowance covers rounding in the summed clock.
    EXPECT_GE(won_real - last_kill_real, 3.0 - 1e-6) << "the win panel waits for the slow-motion window";
    EXPECT_EQ(engine.prefs().get_int("TotalCash"), 300);
    EXPECT_EQ(engine.prefs().get_int("TotalLevels"), 1) << "the one level of the mission";
    // Had the level never completed, shots_at_win would still be -1 and this would fail too.
    EXPECT_EQ(fired, shots_at_win) << "no enemy fired once the level was won";
}

}  // namespace
