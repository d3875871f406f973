// The rules that tie the saved progress keys together: the unlock on a win with its exact-difference
// test and cap, continue's wrap, and which level a stored selection plays.
#include <gtest/gtest.h>

#include <climits>

#include "engine/prefs/open_prefs.h"
#include "game/mission/game_manager.h"
#include "game/mission/gameplay_controller.h"
#include "game/mission/progress.h"
#include "platform/engine/ui.h"
#include "tests/game/watched_prefs.h"

namespace {

using game::progress::unknown_count;

// Checks the arithmetic on the saved progress keys without loading a scene: paying and unlocking
// on a win, choosing the next level and falling back to level 0. Three tests are tables whose rows
// hold the inputs and the wanted result. fresh_prefs hands its caller an in-memory store, so no
// key leaks from one row to the next, and a line the store reports fails the test. The last test
// builds a GameManager and a GameplayController instead, to try kill targets at the limits of int.
std::unique_ptr<eng::Prefs> fresh_prefs() {
    return eng::open_prefs(":memory:", [](const std::string& line) { ADD_FAILURE() << line; });
}

// A kill between the unlock and the reward must not keep one without the other.
TEST(Progress, AWinIsOneCommit) {
    watched::WatchedPrefs prefs;
    prefs.set_int("TotalLevels", 1);
    // Drops what the set-up write recorded, so that only save_win's own commits are counted.
    prefs.commits.clear();
    // No selection is stored, so it reads as 0; 1 - 0 is 1, the unlock applies and all three keys
    // are written.
    game::progress::save_win(prefs, 4, 100);
    ASSERT_EQ(prefs.commits.size(), 1u);
    EXPECT_EQ(prefs.commits[0], (std::vector<std::string>{"TotalLevels", "unLockLevels", "TotalCash"}));
}

TEST(Progress, WinUnlocksOnlyTheLevelAfterTheHighestOpenOneAndAlwaysPays) {
    struct Case {
        const char* what;
        int total, selected, count, cash;
        int want_total, want_unlock, want_cash;  // want_unlock -1: "unLockLevels" not written
    };
    // A win unlocks only when TotalLevels - SelectedLevel is exactly 1. With 3 and 2, TotalLevels
    // becomes 4 and unLockLevels 3 + 2 = 5. The cap holds only TotalLevels: from 6 with four
    // levels it drops to 4, while unLockLevels becomes 6 + 2 = 8. The reward of 100 is added in
    // either case and stops at INT_MAX.
    const Case cases[] = {
        {"fresh game played without the menu: 0 - 0 is not 1", 0, 0, 4, 0, 0, -1, 100},
        {"highest open level of a fresh game", 1, 0, 4, 0, 2, 3, 100},
        {"highest open level in the middle", 3, 2, 4, 50, 4, 5, 150},
        {"replay of an older level pays again, unlocks nothing", 3, 0, 4, 100, 3, -1, 200},
        {"last level with all open: capped, unLockLevels not lowered", 4, 3, 4, 0, 4, 6, 100},
        {"raised past the levels by video, one below: capped back", 6, 5, 4, 0, 4, 8, 100},
        {"level count unknown: no cap", 4, 3, unknown_count, 0, 5, 6, 100},
        {"balance saturates instead of wrapping", 1, 5, 4, INT_MAX - 10, 1, -1, INT_MAX},
        {"open count at the largest int", INT_MAX, INT_MAX - 1, unknown_count, 0, INT_MAX, INT_MAX, 100},
    };
    for (const auto& c : cases) {
        auto prefs = fresh_prefs();
        prefs->set_int("TotalLevels", c.total);
        prefs->set_int("SelectedLevel", c.selected);
        prefs->set_int("TotalCash", c.cash);
        game::progress::save_win(*prefs, c.count, 100);
        EXPECT_EQ(prefs->get_int("TotalLevels"), c.want_total) << c.what;
        // The default of -1 tells a key that was never written from a stored value.
        EXPECT_EQ(prefs->get_int("unLockLevels", -1), c.want_unlock) << c.what;
        EXPECT_EQ(prefs->get_int("TotalCash"), c.want_cash) << c.what;
        EXPECT_EQ(prefs->get_int("SelectedLevel"), c.selected) << c.what << ": the selection is the menu's";
    }
}

TEST(Progress, ContinueWrapsAtTheOpenLevelsAndNeverPastTheMissionsLevels) {
    struct Case {
        const char* what;
        int selected, total, count, want;
    };
    // The next level is the selection plus one, or 0 when that reaches the smaller of the open
    // count and the level count. From 3 with 7 open and 4 levels, 4 reaches 4 and gives 0; with
    // the level count unknown, 4 is below 7 and stays.
    const Case cases[] = {
        {"next open level", 0, 2, 4, 1},
        {"after the highest open level", 1, 2, 4, 0},
        {"after the last level", 3, 4, 4, 0},
        {"open count raised past the levels by video", 3, 7, 4, 0},
        {"a stored selection already past the levels", 5, 7, 4, 0},
        {"a negative stored selection", -3, 2, 4, 0},
        {"fresh store", 0, 0, 4, 0},
        {"level count unknown: the open count decides", 3, 7, unknown_count, 4},
    };
    for (const auto& c : cases) {
        auto prefs = fresh_prefs();
        prefs->set_int("SelectedLevel", c.selected);
        prefs->set_int("TotalLevels", c.total);
        game::progress::select_next_level(*prefs, c.count);
        EXPECT_EQ(prefs->get_int("SelectedLevel"), c.want) << c.what;
        // Continue moves the selection only; even an open count past the levels is left alone.
        EXPECT_EQ(prefs->get_int("TotalLevels"), c.total) << c.what;
    }
}

TEST(Progress, AStoredSelectionOutsideTheMissionPlaysLevelZero) {
    struct Case {
        int selected, count, want;
    };
    // Valid levels run from 0 to count - 1, so 3 of 4 is kept and 4 of 4 falls back to 0. An
    // unknown count sets no upper limit, so 9 is kept.
    const Case cases[] = {{2, 4, 2}, {3, 4, 3}, {4, 4, 0}, {-1, 4, 0}, {9, unknown_count, 9}};
    for (const auto& c : cases)
        EXPECT_EQ(game::progress::level_to_play(c.selected, c.count), c.want) << c.selected << " of " << c.count;
}

}  // namespace

namespace {

TEST(LevelTarget, AuthoredTargetsAtTheIntegerLimitsSaturateInsteadOfWrapping) {
    eng::Engine engine;
    engine.begin_build();
    auto* controller = engine.create_object("Controller")->add_component<game::GameplayController>();
    controller->TargetTxt = engine.create_object("Target")->add_component<eng::Text>();
    auto* manager = engine.create_object("Manager")->add_component<game::GameManager>();
    engine.end_build();

    game::Level level;
    level.target = INT_MAX;
    // No line here links the two components, yet setting the level on the manager must update the
    // controller's text.
    manager->setCurrentLevel(level);
    EXPECT_EQ(controller->TargetTxt->text, std::to_string(INT_MAX)) << "target + 1 shown, capped";

    level.target = INT_MIN;
    manager->setCurrentLevel(level);
    manager->updateTerroristKills();
    // Each kill takes one off the number needed; wrapping below INT_MIN would give INT_MAX and
    // leave the level far from won.
    EXPECT_EQ(manager->kills_still_needed(), INT_MIN) << "the decrement stays at the floor";
    EXPECT_EQ(manager->gameState, game::GameState::Completed) << "no kills needed: the level is won";
}

}  // namespace
