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
        EXPECT_EQ(o->prefs_path, c.prefs) << (c.args.empty() ? "windowed" : c.args[0]);
    }
}

TEST(Options, ParsesSettingOverridesAndTheContentCheck) {
    std::string error;
    auto o = app::parse_options({"--check-content", "--set", "store_host=a.example", "--set", "scenes=A,B=C"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->check_content);
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->settings, (app::SettingOverrides{{"store_host", "a.example"}, {"scenes", "A,B=C"}}));
}

TEST(Options, RejectsBadValuesWithAMessage) {
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"}, {"--frames", "-1"}, {"--frames", "ten"}, {"--seconds", "nan"},
        {"--frame-time", "0"}, {"--frame-time", "5"}, {"--bogus"}, {"--set"}, {"--set", "store_host"}, {"--set", "=x"},
    };
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(app::parse_options(args, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

}  // namespace
