/*
 * Passes argument lists to app::parse_options and checks the options that come back, without
 * starting a session or a window. A good list must give a result, asserted before it is
 * dereferenced so that a refusal stops the test and prints the parser's message. A bad list must
 * give no result and leave its reason in the error string. The tests share no state and can run in
 * any order.
 */
#include <gtest/gtest.h>

#include "app/options.h"

namespace {

TEST(Options, ParsesTheHeadlessRunOptions) {
    std::string error;
    auto o = app::parse_options({"--headless", "--frames", "120", "--frame-time", "0.02", "--scene", "MainMenu"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 120);
    EXPECT_FLOAT_EQ(o->frame_time, 0.02f);
    EXPECT_EQ(o->scene, "MainMenu");
}

// The in-memory store is a default that --headless and --drive bring with them; a path given with
// --prefs wins over it.
TEST(Options, HeadlessRunsPlayOnAFreshStoreUnlessOneIsGiven) {
    const struct {
        std::vector<std::string> args;
        const char* prefs;
    } cases[] = {
        {{"--headless", "--scene", "RuinsGame"}, ":memory:"},
        {{"--drive", "-"}, ":memory:"},
        {{"--headless", "--prefs", "/tmp/progress.db"}, "/tmp/progress.db"},
        {{"--drive", "-", "--prefs", "/tmp/progress.db"}, "/tmp/progress.db"},
        {{}, ""},  // the windowed game: the player's own store
    };
    for (const auto& c : cases) {
        std::string error;
        auto o = app::parse_options(c.args, error);
        ASSERT_TRUE(o) << error;
        // The windowed case has an empty argument list, so args[0] may not be read for its label.
        EXPECT_EQ(o->prefs_path, c.prefs) << (c.args.empty() ? "windowed" : c.args[0]);
    }
}

TEST(Options, ParsesTheBatchRunOptions) {
    std::string error;
    // 4294967295 is the largest 32-bit unsigned value, so the seed must survive without passing
    // through a signed int; one more is among the refused values below.
    auto o = app::parse_options({"--headless", "--autoplay", "--seed", "4294967295", "--level", "3", "--summary-json", "-"},
                                error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->seed, 4294967295u);
    EXPECT_EQ(o->level, 3);
    EXPECT_EQ(o->summary_json, "-");
    // Opening levels up to the one asked for never touches the player's own progress.
    auto windowed = app::parse_options({"--level", "5"}, error);
    ASSERT_TRUE(windowed) << error;
    EXPECT_EQ(windowed->prefs_path, ":memory:");
}

TEST(Options, ParsesSettingOverridesAndTheContentCheck) {
    std::string error;
    // Repeated --set options add up, and each splits at its first equals sign: "scenes=A,B=C"
    // gives the key "scenes" and the value "A,B=C", comma included.
    auto o = app::parse_options({"--check-content", "--set", "store_host=a.example", "--set", "scenes=A,B=C"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->check_content);
    // --headless was not passed; the content check turns it on by itself.
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->settings, (app::SettingOverrides{{"store_host", "a.example"}, {"scenes", "A,B=C"}}));
}

TEST(Options, ParsesTheWindowOptions) {
    std::string error;
    auto o = app::parse_options({"--size", "800x600", "--fullscreen", "--screenshot", "shot.png", "--frames", "3"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_FALSE(o->headless);
    EXPECT_EQ(o->width, 800);
    EXPECT_EQ(o->height, 600);
    EXPECT_TRUE(o->fullscreen);
    EXPECT_EQ(o->screenshot, "shot.png");
    auto d = app::parse_options({}, error);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->width, 1280);
    EXPECT_EQ(d->height, 720);
}

TEST(Options, TakesValuesAfterAnEqualsSignAndTheRunsOutputOptions) {
    std::string error;
    // In "--set=store_host=a=b" the first equals sign ends the option's name, the second ends the
    // key, and the rest, "a=b", is the value.
    auto o = app::parse_options({"--headless", "--frames=5", "--scene=Main Menu", "--set=store_host=a=b", "--quiet"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->frames, 5);
    EXPECT_EQ(o->scene, "Main Menu");
    EXPECT_EQ(o->settings, (app::SettingOverrides{{"store_host", "a=b"}}));
    EXPECT_EQ(o->log_level, eng::LogLevel::Error);

    // Each row states all four results, so an option that also disturbed one of the others would
    // fail here. The first row pins the defaults.
    const struct {
        std::vector<std::string> args;
        eng::LogLevel level;
        bool help, version, settings;
    } cases[] = {
        {{}, eng::LogLevel::Info, false, false, false},
        {{"--log-level", "warning"}, eng::LogLevel::Warning, false, false, false},
        {{"--log-level=error"}, eng::LogLevel::Error, false, false, false},
        {{"-h"}, eng::LogLevel::Info, true, false, false},
        {{"--version"}, eng::LogLevel::Info, false, true, false},
        {{"--settings", "--set", "store_host=x"}, eng::LogLevel::Info, false, false, true},
    };
    for (const auto& c : cases) {
        auto p = app::parse_options(c.args, error);
        ASSERT_TRUE(p) << error;
        EXPECT_EQ(p->log_level, c.level);
        EXPECT_EQ(p->help, c.help);
        EXPECT_EQ(p->version, c.version);
        EXPECT_EQ(p->print_settings, c.settings);
    }
}

TEST(Options, RejectsBadValuesWithAOneLineMessage) {
    // Besides malformed values, the list holds values just past a limit (seed 4294967296) and
    // options that are fine alone but refused together, such as --screenshot with --headless or
    // --level with --scene.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"}, {"--frames", "-1"}, {"--frames", "ten"}, {"--frames=1.5"}, {"--seconds", "nan"},
        {"--seconds", "1e20"}, {"--log-level", "loud"}, {"stray"}, {"--headless=maybe"},
        {"--frame-time", "0"}, {"--frame-time", "5"}, {"--bogus"}, {"--set"}, {"--set", "store_host"}, {"--set", "=x"},
        {"--size", "800"}, {"--size", "10x10"}, {"--size", "800x"}, {"--size", "x600"}, {"--size", "99999x600"},
        {"--screenshot"}, {"--screenshot", ""}, {"--screenshot", "a.png", "--headless"},
        {"--seed", "-1"}, {"--seed", "4294967296"}, {"--seed", "7x"}, {"--level", "-1"}, {"--level", "one"},
        {"--summary-json", "a.json", "--headless"}, {"--autoplay", "--summary-json", ""},
        {"--level", "2", "--drive", "-"}, {"--level", "2", "--scene", "RuinsGame"},
        {"--tour"}, {"--tour", ""}, {"--tour", "shots", "--headless"}, {"--tour", "shots", "--autoplay"},
        {"--tour", "shots", "--scene", "MainMenu"},
    };
    for (const auto& args : bad) {
        // Declared anew for each case, so a message left by an earlier one cannot satisfy the
        // check that this refusal gave a reason.
        std::string error;
        EXPECT_FALSE(app::parse_options(args, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace
