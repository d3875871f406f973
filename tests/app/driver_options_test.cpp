// The --drive option and what it does not go with.
#include <gtest/gtest.h>

#include "app/options.h"

namespace {

// Checks that --drive takes a script and turns headless on without a separate flag, and that bad
// combinations are refused.
TEST(DriverOptions, DriveTakesAScriptAndRunsHeadless) {
    std::string error;
    auto o = app::parse_options({"--drive", "-", "--prefs", ":memory:"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->drive, "-");
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->prefs_path, ":memory:");

    // --seconds stands before --drive and --frames after it, so the conflict has to be noticed
    // whichever option is parsed first.
    const std::vector<std::vector<std::string>> bad = {
        {"--drive"}, {"--drive", ""}, {"--drive", "s.script", "--frames", "10"},
        {"--seconds", "1", "--drive", "s.script"}, {"--drive", "s.script", "--check-content"},
    };
    for (const auto& args : bad) {
        EXPECT_FALSE(app::parse_options(args, error)) << args.back();
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
