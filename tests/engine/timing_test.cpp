// Clocks, delayed calls by name and waiting routines.
#include <gtest/gtest.h>

#include "platform/engine/all.h"

namespace {

using eng::Engine;
using eng::Object;

// Records which operations ran, in order, so the tests can check delayed calls, named calls and
// routines by comparing one list.
class Timed : public eng::Component {
public:
    std::vector<std::string> calls;
    std::vector<double> call_times;
    // Only what is declared here can be reached by name. Undeclared() is left out on purpose: a
    // delayed call to it has to be refused.
    static void describe(eng::TypeBuilder<Timed>& t) {
        t.name("Timed");
        t.op("Tick", &Timed::Tick);
        t.op("Tock", &Timed::Tock);
        t.op("Wait", &Timed::Wait);
        t.op("Count", &Timed::Count);
    }
    void Tick() { note("Tick"); }
    void Tock() { note("Tock"); }
    void Undeclared() { note("Undeclared"); }
    void Count(int n) { note("Count" + std::to_string(n)); }
    // s is copied into the coroutine's own frame, but the component is reached through this, so
    // the part after the wait needs the component alive. The note therefore appears only when the
    // wait has run its full length.
    eng::Routine Wait(float s) {
        co_await eng::wait_seconds(s);
        note("Waited");
    }
    void note(std::string what) {
        calls.push_back(std::move(what));
        call_times.push_back(engine().time());
    }
};

// Each test gets a fresh fixture and so its own engine, clocks and log. The engine owns obj and
// timed; after a test destroys obj, neither pointer may be used.
class Timing : public ::testing::Test {
protected:
    void SetUp() override {
        eng::register_type<Timed>();
        obj = engine.create_object("timed");
        timed = obj->add_component<Timed>();
    }
    Engine engine;
    Object* obj = nullptr;
    Timed* timed = nullptr;
};

TEST_F(Timing, ScaledClockFollowsTheTimeScaleAndRealClockDoesNot) {
    engine.advance(0.5f);
    engine.set_time_scale(0.5f);
    engine.advance(1.0f);
    engine.set_time_scale(0);
    engine.advance(1.0f);
    // Scaled time is 0.5 * 1 + 1 * 0.5 + 1 * 0 = 1, while real time adds the frames unscaled: 0.5
    // + 1 + 1 = 2.5.
    EXPECT_DOUBLE_EQ(engine.time(), 1.0);
    EXPECT_DOUBLE_EQ(engine.real_time(), 2.5);
    EXPECT_FLOAT_EQ(engine.clock().delta, 0);
    EXPECT_FLOAT_EQ(engine.unscaled_delta_time(), 1.0f);
    // Moves the real clock alone: 2.5 + 3 = 5.5, with the scaled clock left at 1.
    engine.advance_real_clock(3);
    EXPECT_DOUBLE_EQ(engine.real_time(), 5.5);
    EXPECT_DOUBLE_EQ(engine.time(), 1.0);
}

TEST_F(Timing, BadClockSettingsAreIgnored) {
    for (float bad : {-1.0f, std::nanf(""), INFINITY}) {
        engine.set_time_scale(bad);
        EXPECT_FLOAT_EQ(engine.time_scale(), 1.0f);
        engine.set_fixed_step(bad);
        EXPECT_FLOAT_EQ(engine.fixed_step(), 0.02f);
    }
    // Zero is a proper time scale, meaning paused, but not a proper step length, so it is tried on
    // the step alone.
    engine.set_fixed_step(0);
    EXPECT_FLOAT_EQ(engine.fixed_step(), 0.02f);
}

TEST_F(Timing, PhysicsStepsFollowAccumulatedScaledTimeWithACap) {
    struct Stepper : eng::Component {
        int steps = 0;
        void on_physics_step() override { ++steps; }
    };
    auto* s = obj->add_component<Stepper>();
    struct Case {
        float scale, fixed, frame;
        int frames, expected;
    };
    // Steps are total scaled time over step length: 10 * 0.01 / 0.02 = 5, and 0.25 * 10 * 0.02 /
    // 0.005 = 10. In the second case a frame holds 2.5 steps, so reaching 10 in 4 frames needs the
    // remainder carried over. The last frame of 1 s would be worth 50 steps and is cut to 8.
    for (const Case& c : {Case{1, 0.02f, 0.01f, 10, 5}, Case{1, 0.02f, 0.05f, 4, 10}, Case{0.25f, 0.005f, 0.02f, 10, 10},
                          Case{0, 0.02f, 0.1f, 10, 0}, Case{1, 0.02f, 1.0f, 1, 8}}) {
        // An engine of its own for each case, so no leftover time, scale or step carries into the
        // next.
        Engine e;
        Object* o = e.create_object("o");
        auto* st = o->add_component<Stepper>();
        e.set_time_scale(c.scale);
        e.set_fixed_step(c.fixed);
        e.run_frames(c.frames, c.frame);
        EXPECT_EQ(st->steps, c.expected) << "scale " << c.scale << " step " << c.fixed << " frame " << c.frame;
    }
    (void)s;
}

TEST_F(Timing, DelayedCallsRunInDueOrderOnTheScaledClock) {
    timed->invoke("Tock", 0.5f);
    timed->invoke("Tick", 0.2f);
    timed->invoke("Tick", 0.5f);
    engine.run_frames(10, 0.1f);
    // Tick at 0.2 s comes first although it was scheduled second. Tock and the other Tick are both
    // due at 0.5 s and run in the order they were scheduled.
    EXPECT_EQ(timed->calls, (std::vector<std::string>{"Tick", "Tock", "Tick"}));
}

TEST_F(Timing, DelayedCallsStandStillWhilePausedAndCanBeCancelled) {
    timed->invoke("Tick", 1.0f);
    timed->invoke("Tock", 1.0f);
    engine.set_time_scale(0);
    // 5 s pass on the real clock, well beyond the 1 s delay, and nothing may run.
    engine.run_frames(50, 0.1f);
    EXPECT_TRUE(timed->calls.empty());
    EXPECT_TRUE(timed->is_invoking("Tick"));
    timed->cancel_invoke("Tock");
    EXPECT_FALSE(timed->is_invoking("Tock"));
    engine.set_time_scale(1);
    // One frame more than the delay needs, so rounding in the summed 0.1 s frames cannot leave the
    // call just short of due.
    engine.run_frames(11, 0.1f);
    EXPECT_EQ(timed->calls, (std::vector<std::string>{"Tick"}));
}

TEST_F(Timing, DelayedCallsAreDroppedWithTheirObjectAndUnknownNamesAreRefused) {
    timed->invoke("Tick", 0.5f);
    timed->invoke("NoSuchThing", 0.1f);
    EXPECT_FALSE(timed->is_invoking("NoSuchThing"));
    EXPECT_FALSE(engine.log().lines().empty());
    // Frees timed along with the object, so from here on the test touches neither.
    engine.destroy(obj);
    engine.run_frames(10, 0.1f);  // would crash or call into freed memory if kept
    SUCCEED();
}

// The typed form names the member; it runs as the operation the kind declares for it, by that name.
TEST_F(Timing, TypedDelayedCallsRunTheDeclaredOperationAndRefuseAnUndeclaredMember) {
    timed->invoke(&Timed::Tock, 0.2f);
    EXPECT_TRUE(timed->is_invoking("Tock"));
    timed->invoke(&Timed::Undeclared, 0.1f);
    EXPECT_TRUE(engine.log().contains("Timed on \"timed\": cannot schedule an operation that Timed does not declare"));
    engine.run_frames(5, 0.1f);
    EXPECT_EQ(timed->calls, std::vector<std::string>{"Tock"});
}

TEST_F(Timing, DelayedCallsRunOnInactiveObjects) {
    timed->invoke("Tick", 0.1f);
    // Unlike a routine, which ends when its object is deactivated, a delayed call stays scheduled.
    obj->set_active(false);
    engine.run_frames(3, 0.1f);
    EXPECT_EQ(timed->calls, (std::vector<std::string>{"Tick"}));
}

// Goes through the four kinds of wait and logs after each, so the last entry tells how far it got.
// It keeps only pointers: the component and the log must stay alive as long as it can still
// resume.
eng::Routine steps(Timed* t, std::vector<std::string>* log) {
    log->push_back("start");
    co_await eng::wait_seconds(1.0f);
    log->push_back("scaled");
    co_await eng::wait_real_seconds(1.0f);
    log->push_back("real");
    co_await eng::next_frame();
    log->push_back("frame");
    co_await eng::wait_until([t] { return !t->calls.empty(); });
    log->push_back("condition");
}

TEST_F(Timing, RoutinesWaitForEachKindOfThing) {
    std::vector<std::string> log;
    timed->start_routine(steps(timed, &log));
    EXPECT_EQ(log, (std::vector<std::string>{"start"})) << "runs at once up to its first wait";
    engine.set_time_scale(0);
    // 2 s of real time, twice the first wait, which counts scaled time and so must not end.
    engine.run_frames(20, 0.1f);
    EXPECT_EQ(log.size(), 1u) << "scaled wait stands still while paused";
    engine.set_time_scale(1);
    engine.run_frames(10, 0.1f);
    EXPECT_EQ(log.back(), "scaled");
    engine.set_time_scale(0);
    // 1.2 s covers what is left of the real-time wait and leaves frames over for the single-frame
    // wait after it.
    engine.run_frames(12, 0.1f);
    EXPECT_EQ(log.back(), "frame") << "real-time wait runs on while paused; the frame wait follows";
    engine.run_frames(3, 0.1f);
    EXPECT_EQ(log.back(), "frame");
    // Called directly, this makes the list non-empty and so the condition true. The engine is
    // still paused, yet the next frame resumes the routine.
    timed->Tick();
    engine.advance(0.1f);
    EXPECT_EQ(log.back(), "condition");
}

TEST_F(Timing, RoutinesEndWithDeactivationAndStopping) {
    std::vector<std::string> log;
    auto h = timed->start_routine(steps(timed, &log));
    EXPECT_FALSE(h.done());
    // Ends the routine for good rather than suspending it; the handle can still be asked
    // afterwards.
    obj->set_active(false);
    engine.run_frames(20, 0.1f);
    EXPECT_TRUE(h.done());
    EXPECT_EQ(log.size(), 1u);

    obj->set_active(true);
    log.clear();
    auto h2 = timed->start_routine(steps(timed, &log));
    // The first entry is already logged, since a routine runs up to its first wait inside
    // start_routine. Stopping prevents only what follows.
    timed->stop_all_routines();
    engine.run_frames(20, 0.1f);
    EXPECT_TRUE(h2.done());
    EXPECT_EQ(log.size(), 1u);

    obj->set_active(false);
    auto h3 = timed->start_routine(steps(timed, &log));
    EXPECT_TRUE(h3.done()) << "nothing starts on an inactive object";
}

TEST_F(Timing, RoutinesEndWithTheirObjectsDestruction) {
    std::vector<std::string> log;
    auto h = timed->start_routine(steps(timed, &log));
    engine.destroy(obj);
    engine.run_frames(30, 0.1f);
    EXPECT_TRUE(h.done());
    EXPECT_EQ(log.size(), 1u);
}

// Waits on another routine; its second entry must not appear before the inner one has finished.
eng::Routine parent(Timed* t, std::vector<std::string>* log) {
    log->push_back("parent");
    co_await t->Wait(0.5f);
    log->push_back("after child");
}

TEST_F(Timing, AwaitingARoutineRunsItToTheEnd) {
    std::vector<std::string> log;
    timed->start_routine(parent(timed, &log));
    // 0.4 s is short of the child's 0.5 s; the three frames after it bring the total to 0.7 s.
    engine.run_frames(4, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"parent"}));
    engine.run_frames(3, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"parent", "after child"}));
    EXPECT_EQ(timed->calls, (std::vector<std::string>{"Waited"}));
}

TEST_F(Timing, OperationsWithArgumentsAndRoutineOperationsByName) {
    EXPECT_TRUE(timed->call("Count", 3));
    EXPECT_TRUE(timed->call("Count", 2.0));  // numbers convert
    EXPECT_FALSE(timed->call("Count", "three"));
    EXPECT_FALSE(timed->call("Count", 1e300)) << "too large for an int";
    EXPECT_TRUE(timed->call("Wait", 0.3f));  // starts the routine
    engine.run_frames(4, 0.1f);
    // The two refused calls left no entry, and the routine started by name noted its end after its
    // 0.3 s.
    EXPECT_EQ(timed->calls, (std::vector<std::string>{"Count3", "Count2", "Waited"}));
}

}  // namespace
