// Stepping by frames, by scaled seconds and by real seconds, and where a step stops early.
#include "tests/app/driver_fixture.h"

namespace driver_test {
namespace {

// Stops the game clock, or asks to quit, once the scaled clock reaches a moment.
class ClockStopper : public eng::Component {
public:
    // Compared with the scaled clock, so it is never reached while the time scale is 0.
    double at = 0.5;
    bool quit = false;
    void on_frame() override {
        if (engine().time() < at) return;
        if (quit) engine().device().quit();
        else engine().set_time_scale(0);
    }
};

TEST_F(DriverTest, StepsRunTheFramesTheyName) {
    // Time is turned into whole frames, rounded up: 0.3 seconds at 0.25 a frame takes 2. Without
    // dt a frame lasts a sixtieth of a second, so 1 second takes 60.
    const struct {
        const char* line;
        long long frames;
    } cases[] = {
        {R"({"cmd": "step", "seconds": 0})", 0},  // first, while the clock still reads 0
        {R"({"cmd": "step", "real_seconds": 0})", 0},
        {R"({"cmd": "step", "frames": 3})", 3},
        {R"({"cmd": "step", "frames": 0})", 0},
        {R"({"cmd": "step", "seconds": 0.5, "dt": 0.1})", 5},
        {R"({"cmd": "step", "seconds": 1})", 60},
        {R"({"cmd": "step", "real_seconds": 1, "dt": 0.25})", 4},
        {R"({"cmd": "step", "real_seconds": 0.3, "dt": 0.25})", 2},
    };
    for (auto& c : cases) {
        const auto before = engine().clock().frame;
        EXPECT_EQ(result(c.line).find("frames")->as_int(), c.frames) << c.line;
        // The engine's own counter confirms the number that the driver reports.
        EXPECT_EQ(engine().clock().frame - before, static_cast<unsigned long long>(c.frames)) << c.line;
    }
    // At half speed a frame of 0.1 adds 0.05 to the scaled clock, so one scaled second takes 20
    // frames.
    engine().set_time_scale(0.5f);
    result(R"({"cmd": "step", "seconds": 1, "dt": 0.1, "expect": {"frames": 20, "scaled_seconds": 1}})");
}

TEST_F(DriverTest, AStepStopsWhenTheGameClockStopsOrTheGameQuits) {
    auto* stopper = engine().create_object("Stopper")->add_component<ClockStopper>();
    result(R"({"cmd": "step", "seconds": 2, "dt": 0.1, "expect": {"frames": 5, "stopped": "the time scale went to 0"}})");
    // A stopped clock would never reach the scaled second, so the step is refused at once. Real
    // seconds still pass, which the next line shows.
    EXPECT_NE(error_of(R"({"cmd": "step", "seconds": 1})").find("the time scale is 0"), std::string::npos);
    result(R"({"cmd": "step", "real_seconds": 1, "dt": 0.1, "expect": {"frames": 10, "scaled_seconds": 0}})");

    engine().set_time_scale(1);
    stopper->quit = true;
    // Set from the current time because the clock has already moved. At 0.1 a frame, the third
    // frame is the first to pass 0.25.
    stopper->at = engine().time() + 0.25;
    result(R"({"cmd": "step", "frames": 100, "dt": 0.1, "expect": {"frames": 3, "stopped": "the game asked to quit"}})");
    EXPECT_NE(error_of(R"({"cmd": "step", "frames": 1})").find("asked to quit"), std::string::npos);
    // After the game has asked to quit only stepping is refused, and the clocks can still be read.
    result(R"({"cmd": "clocks"})");
}

TEST_F(DriverTest, TheRealClockMovesAlone) {
    result(R"({"cmd": "advance_real", "seconds": 2.5, "expect": {"real_time": 2.5}})");
    // Neither game clock follows the real one, and no frame is run.
    result(R"({"cmd": "clocks", "expect": {"time": 0, "unscaled_time": 0, "real_time": 2.5, "frame": 1}})");
}

}  // namespace
}  // namespace driver_test
