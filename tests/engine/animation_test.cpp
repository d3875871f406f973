// Animator state machines as the game drives them (triggers, blend values, normalised time, animation
// events), their data files, and the named clips of the simpler Animation component.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/all.h"
#include "platform/engine/animation.h"

namespace {

using eng::Value;
using M = eng::Value::Map;
using A = eng::Value::Array;

// Receives animation events sent to the animator's object.
class AnimProbe : public eng::Component {
public:
    // Operations are bound by name here; the "Step" in a state's event data finds Step through
    // this table, and the event's argument arrives as the int parameter.
    static void describe(eng::TypeBuilder<AnimProbe>& t) {
        t.name("AnimProbe");
        t.op("Step", &AnimProbe::Step);
        t.op("HitStart", &AnimProbe::HitStart);
        t.op("HitEnd", &AnimProbe::HitEnd);
    }
    void Step(int foot) { heard.push_back("Step " + std::to_string(foot)); }
    void HitStart() { heard.push_back("HitStart"); }
    void HitEnd() { heard.push_back("HitEnd"); }
    std::vector<std::string> heard;
};

// An enemy-like machine: idle, a blend of moves by a float, a hit reaction on a trigger that returns to
// idle when it has played, death on a bool, and a cross-faded state on an integer.
Value enemy_data() {
    // The motions are listed by threshold 2, 0, 1, so a test can see them come back sorted. Fields
    // are also edited by position in the broken-data test, so moving an entry or adding one ahead
    // of others changes what those edits hit. States without a length last 1 s, as the timings in
    // the tests show.
    return M{
        {"parameters", A{M{{"name", "State_ID"}, {"type", "float"}, {"default", 0}},
                         M{{"name", "Hitted_1"}, {"type", "trigger"}},
                         M{{"name", "Alive"}, {"type", "bool"}, {"default", true}},
                         M{{"name", "Count"}, {"type", "int"}}}},
        {"states",
         A{M{{"name", "Idle"}, {"loop", true}, {"events", A{M{{"time", 0.5}, {"operation", "Step"}, {"argument", 1}}}}},
           M{{"name", "Move"},
             {"loop", true},
             {"blend", M{{"parameter", "State_ID"},
                         {"motions", A{M{{"clip", "Run"}, {"threshold", 2}, {"length", 0.5}},
                                       M{{"clip", "Idle"}, {"threshold", 0}},
                                       M{{"clip", "Walk"}, {"threshold", 1}, {"length", 2}}}}}}},
           M{{"name", "Hitted_1"},
             {"events", A{M{{"time", 0}, {"operation", "HitStart"}}, M{{"time", 1}, {"operation", "HitEnd"}}}}},
           M{{"name", "Dead"}, {"length", 2}},
           M{{"name", "Fade"}}}},
        {"transitions",
         A{M{{"from", "any"}, {"to", "Hitted_1"}, {"conditions", A{M{{"parameter", "Hitted_1"}, {"mode", "if"}}}}},
           M{{"from", "Hitted_1"}, {"to", "Idle"}, {"exit_time", 1}},
           M{{"from", "Idle"},
             {"to", "Move"},
             {"conditions", A{M{{"parameter", "State_ID"}, {"mode", "greater"}, {"threshold", 0.1}}}}},
           M{{"from", "Move"},
             {"to", "Idle"},
             {"conditions", A{M{{"parameter", "State_ID"}, {"mode", "less"}, {"threshold", 0.1}}}}},
           M{{"from", "any"}, {"to", "Dead"}, {"conditions", A{M{{"parameter", "Alive"}, {"mode", "if_not"}}}}},
           M{{"from", "Idle"},
             {"to", "Fade"},
             {"duration", 0.5},
             {"conditions", A{M{{"parameter", "Count"}, {"mode", "equals"}, {"threshold", 3}}}}}}},
    };
}

class Animators : public ::testing::Test {
protected:
    // The controller is assigned before the zero-length frame, so each test begins in Idle with no
    // time gone. Component types are registered before any is added.
    void SetUp() override {
        eng::register_animation_components();
        eng::register_type<AnimProbe>();
        std::string error;
        data = eng::AnimatorData::parse("enemy", enemy_data(), error);
        ASSERT_TRUE(data) << error;
        eng::Object* o = engine.create_object("Enemy");
        probe = o->add_component<AnimProbe>();
        animator = o->add_component<eng::Animator>();
        animator->controller = data;
        engine.advance(0);  // first-active calls
    }
    // Rounds to a whole number of frames: a quotient such as 0.45 / 0.05 can land just under 9 in
    // floats, and cutting it off would lose a frame.
    void run(float seconds, float frame = 0.05f) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / frame)); i < n; ++i) engine.advance(frame);
    }
    // Counts matching lines in the whole log, whatever their level; a line that holds the text
    // twice still counts once.
    int warnings_containing(std::string_view part) {
        int n = 0;
        for (auto& l : engine.log().lines()) n += l.text.find(part) != std::string::npos;
        return n;
    }

    eng::Engine engine;
    std::shared_ptr<const eng::AnimatorData> data;
    // Both pointers are borrowed from the engine's Enemy object; probe must not be used after a
    // test has destroyed it.
    AnimProbe* probe = nullptr;
    eng::Animator* animator = nullptr;
};

TEST_F(Animators, TriggerIsUsedUpAndExitTimeLeadsBack) {
    EXPECT_EQ(animator->current_state_name(), "Idle");
    animator->set_trigger("Hitted_1");
    EXPECT_TRUE(animator->get_bool("Hitted_1"));
    // The transition is taken in this frame, and Hitted_1 starts at 0 when the frame ends: the 0.1
    // s is not credited to it, which is why 0.9 s more reads as 0.9.
    engine.advance(0.1f);
    EXPECT_EQ(animator->current_state_name(), "Hitted_1");
    EXPECT_FALSE(animator->get_bool("Hitted_1")) << "consumed by the transition";
    run(0.9f);
    EXPECT_EQ(animator->current_state_name(), "Hitted_1");
    EXPECT_NEAR(animator->normalized_time(), 0.9f, 1e-4f);
    run(0.1f);
    EXPECT_EQ(animator->current_state_name(), "Idle");
    animator->set_trigger("Hitted_1");
    animator->reset_trigger("Hitted_1");
    engine.advance(0.1f);
    EXPECT_EQ(animator->current_state_name(), "Idle") << "a reset trigger fires nothing";
}

TEST_F(Animators, BlendValueWeighsTheNeighbouringMotions) {
    struct Case {
        float state_id;
        std::vector<float> weights;  // Idle, Walk, Run: sorted by threshold
    };
    // Weights change linearly between neighbours: 1.5 lies half way from Walk at 1 to Run at 2,
    // giving 0.5 each. Beyond the last threshold the value is held, so 7 is all Run.
    const Case cases[] = {{0.5f, {0.5f, 0.5f, 0}}, {1.5f, {0, 0.5f, 0.5f}}, {2, {0, 0, 1}}, {7, {0, 0, 1}}};
    for (const auto& c : cases) {
        animator->set_float("State_ID", c.state_id);
        // State_ID above 0.1 takes Idle to Move within this one frame; later cases stay in Move
        // and only shift the weights.
        engine.advance(0.01f);
        ASSERT_EQ(animator->current_state_name(), "Move");
        auto w = animator->motion_weights();
        ASSERT_EQ(w.size(), 3u);
        EXPECT_EQ(w[0].clip + w[1].clip + w[2].clip, "IdleWalkRun");
        for (std::size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(w[i].weight, c.weights[i]) << c.state_id << " motion " << i;
    }
    // Walk (2 s) and Run (0.5 s) half and half: one pass takes 1.25 s.
    animator->set_float("State_ID", 1.5f);
    animator->play("Move", 0);
    // 25 frames make 0.625 s, half of the 1.25 s pass.
    run(0.625f, 0.025f);
    EXPECT_NEAR(animator->normalized_time(), 0.5f, 1e-3f);
    animator->set_float("State_ID", 0);
    engine.advance(0.01f);
    EXPECT_EQ(animator->current_state_name(), "Idle");
}

TEST_F(Animators, NormalisedTimeFollowsItsClock) {
    struct Case {
        const char* what;
        float time_scale, speed;
        bool unscaled, enabled;
        float expect;
    };
    // With 1.25 s run each time, the result is 1.25 x time scale x speed, for example 1.25 x 0.5 =
    // 0.625 in slow motion. Unscaled time leaves the scale out, and a disabled animator adds
    // nothing.
    const Case cases[] = {
        {"counts past one pass", 1, 1, false, true, 1.25f},
        {"animator speed", 1, 2, false, true, 2.5f},
        {"paused game", 0, 1, false, true, 0},
        {"unscaled runs while paused", 0, 1, true, true, 1.25f},
        {"slow motion", 0.5f, 1, false, true, 0.625f},
        {"disabled stands still", 1, 1, false, false, 0},
    };
    for (const auto& c : cases) {
        // Rewinds explicitly: the machine is already in Idle, and play without a time would carry
        // on from the previous case.
        animator->play("Idle", 0);
        animator->speed = c.speed;
        animator->unscaled_time = c.unscaled;
        animator->set_enabled(c.enabled);
        engine.set_time_scale(c.time_scale);
        run(1.25f);
        EXPECT_NEAR(animator->normalized_time(), c.expect, 1e-3f) << c.what;
        animator->set_enabled(true);
    }
}

TEST_F(Animators, EventsFireOncePerPassAtTheirTime) {
    run(0.45f);
    EXPECT_TRUE(probe->heard.empty());
    run(0.1f);
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"Step 1"}));
    run(1.0f);
    EXPECT_EQ(probe->heard.size(), 2u) << "a looping state fires again each pass";
    // From 1.55 to 4.55 the clock crosses 2.5, 3.5 and 4.5, so one frame fires three events.
    engine.advance(3.0f);
    EXPECT_EQ(probe->heard.size(), 5u) << "a long frame passes over three more";

    probe->heard.clear();
    animator->play("Hitted_1");
    run(0.5f);
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"HitStart"})) << "an event at 0 fires when the state begins";
    animator->play("Hitted_1", 0.6f);  // a jump within the state does not fire what it skips
    // 0.6 + 0.35 = 0.95, still short of HitEnd at 1.
    run(0.35f);
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"HitStart"}));
    // At 1.05 both the event at 1 and the exit time of 1 are due; the event must be heard before
    // the state is left.
    run(0.1f);
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"HitStart", "HitEnd"}));
    EXPECT_EQ(animator->current_state_name(), "Idle");
}

TEST_F(Animators, CrossFadeKeepsTheOldStateCurrentUntilItEnds) {
    animator->set_integer("Count", 3);
    // Count equals 3, so the 0.5 s fade begins in this frame and Fade's own clock starts from 0.
    engine.advance(0.05f);
    EXPECT_TRUE(animator->is_in_transition());
    EXPECT_EQ(animator->current_state_name(), "Idle");
    EXPECT_EQ(animator->next_state_name(), "Fade");
    // 0.6 s is 0.1 s beyond the fade. Had Fade begun only when it finished, its time would read
    // 0.1 instead of 0.6.
    run(0.6f);
    EXPECT_FALSE(animator->is_in_transition());
    EXPECT_EQ(animator->current_state_name(), "Fade");
    EXPECT_NEAR(animator->normalized_time(), 0.6f, 1e-3f) << "the new state ran during the fade";
}

TEST_F(Animators, PlayJumpsAndAnyStateTransitionsDoNotRestartTheirTarget) {
    animator->set_bool("Alive", false);
    engine.advance(0.05f);
    EXPECT_EQ(animator->current_state_name(), "Dead");
    // Dead lasts 2 s, so 0.5 s is a quarter of it. The any-state condition still holds on each
    // frame; re-entering Dead each time would keep the value near 0.
    run(0.5f);
    EXPECT_NEAR(animator->normalized_time(), 0.25f, 1e-3f) << "bool stays false, Dead is not restarted";
    animator->play("Dead");
    EXPECT_NEAR(animator->normalized_time(), 0.25f, 1e-3f) << "playing the current state carries on";
    animator->play("Dead", 0);
    EXPECT_EQ(animator->normalized_time(), 0);
}

TEST_F(Animators, UnknownNamesAreLoggedOnceAndChangeNothing) {
    // Repeats each bad call three times, so the counts of 1 below show that a message is logged
    // once, not per call.
    for (int i = 0; i < 3; ++i) {
        animator->play("Nope");
        animator->set_float("Speed", 1);
        animator->set_bool("State_ID", true);  // a float, not a bool
        // NaN is refused, so State_ID keeps its default of 0 and Idle is not left.
        animator->set_float("State_ID", std::nanf(""));
    }
    EXPECT_EQ(animator->current_state_name(), "Idle");
    EXPECT_EQ(animator->get_float("State_ID"), 0);
    EXPECT_EQ(warnings_containing("\"Nope\""), 1);
    EXPECT_EQ(warnings_containing("\"Speed\""), 1);
    EXPECT_EQ(warnings_containing("is not a bool"), 1);
    EXPECT_EQ(warnings_containing("NaN"), 1);

    eng::Object* bare = engine.create_object("Bare");
    // No controller is set: triggers and frames must pass without a crash, and the state name is
    // empty.
    auto* none = bare->add_component<eng::Animator>();
    none->set_trigger("Jump");
    engine.advance(0.1f);
    EXPECT_EQ(none->current_state_name(), "");
}

TEST_F(Animators, AnimationEventWithoutReceiverIsLoggedOnce) {
    engine.destroy(probe);
    // Crosses 0.5, 1.5 and 2.5: three events find nobody, one line is logged.
    run(2.6f);
    EXPECT_EQ(warnings_containing("no receiver for animation event \"Step\""), 1);
}

TEST(AnimatorDataFile, RejectsBrokenDataNamingTheField) {
    struct Case {
        const char* what;
        std::function<void(Value&)> edit;
        const char* error_part;
    };
    // Index 1 is "states" and index 2 below is "transitions", by their order in enemy_data; the
    // edits reach fields the same way, e.g. entry 1 of transitions[1] is "to".
    auto state = [](Value& v, int i) -> Value& { return v.as_map()[1].second.as_array()[i]; };
    auto transition = [](Value& v, int i) -> Value& { return v.as_map()[2].second.as_array()[i]; };
    const Case cases[] = {
        {"unknown target state", [&](Value& v) { transition(v, 1).as_map()[1].second = "Sleep"; },
         "transitions[1].to: unknown state \"Sleep\""},
        {"condition on a missing parameter",
         [&](Value& v) { transition(v, 2).as_map()[2].second.as_array()[0].as_map()[0].second = "Speed"; },
         "transitions[2].conditions[0].parameter"},
        {"mode that does not fit", [&](Value& v) { transition(v, 0).as_map()[2].second.as_array()[0].as_map()[1].second = "greater"; },
         "transitions[0].conditions[0].mode"},
        {"neither conditions nor exit time", [&](Value& v) { transition(v, 1).as_map()[2].second = -1; },
         "transitions[1].conditions"},
        {"blend by a bool", [&](Value& v) { state(v, 1).as_map()[2].second.as_map()[0].second = "Alive"; },
         "states[1].blend.parameter"},
        {"two states of one name", [&](Value& v) { state(v, 4).as_map()[0].second = "Dead"; }, "states[4].name"},
        {"event outside the pass",
         [&](Value& v) { state(v, 0).as_map()[2].second.as_array()[0].as_map()[0].second = 1.5; },
         "states[0].events[0].time"},
        {"zero length", [&](Value& v) { state(v, 3).as_map()[1].second = 0; }, "states[3].length"},
        {"unknown key", [&](Value& v) { v.as_map().emplace_back("layers", A{}); }, "layers: unknown field"},
        {"bad enum name", [&](Value& v) { v.as_map()[0].second.as_array()[0].as_map()[1].second = "double"; },
         "parameters[0].type"},
        {"no states", [&](Value& v) { v.as_map()[1].second = A{}; }, "states: at least one"},
    };
    for (const auto& c : cases) {
        // A fresh copy per case keeps exactly one thing broken at a time.
        Value v = enemy_data();
        c.edit(v);
        std::string error;
        EXPECT_EQ(eng::AnimatorData::parse("enemy", v, error), nullptr) << c.what;
        EXPECT_NE(error.find(c.error_part), std::string::npos) << c.what << ": " << error;
    }
}

TEST(LegacyAnimation, PlaysNamedClipsForTheirLength) {
    eng::register_animation_components();
    eng::Engine engine;
    auto* anim = engine.create_object("Heli")->add_component<eng::Animation>();
    // Name, length in seconds, looping, keys: Fly ends after 2 s, Rotor repeats every 0.5 s.
    anim->clips = {{"Fly", 2, false, {}}, {"Rotor", 0.5f, true, {}}};
    EXPECT_TRUE(anim->play("Fly"));
    engine.run_frames(10, 0.1f);
    EXPECT_TRUE(anim->is_playing("Fly"));
    EXPECT_FALSE(anim->is_playing("Rotor"));
    EXPECT_FALSE(anim->play("Land")) << "unknown: logged, Fly carries on";
    EXPECT_TRUE(anim->is_playing("Fly"));
    // 21 frames make 2.1 s, past Fly's 2 s; stopping at 2.0 would leave the outcome to rounding.
    engine.run_frames(11, 0.1f);
    EXPECT_FALSE(anim->is_playing());
    anim->play("Rotor");
    engine.run_frames(30, 0.1f);
    EXPECT_TRUE(anim->is_playing("Rotor"));
}

TEST(LegacyAnimation, KeyedClipsMoveTheirObjectBetweenKeysAndHoldTheEnds) {
    eng::register_animation_components();
    eng::Engine engine;
    eng::Object* heli = engine.create_object("Heli");
    auto* anim = heli->add_component<eng::Animation>();
    // Each key is a time, a position and a rotation in degrees. Fly has no key at 0 or at its end
    // of 4 s, which leaves both held stretches to test.
    anim->clips = {{"Fly", 4, false, {{1, {0, 10, 0}, {0, 0, 0}}, {3, {20, 10, 0}, {0, 90, 0}}}},
                   {"Circle", 2, true, {{0, {0, 0, 0}, {}}, {1, {10, 0, 0}, {}}, {2, {0, 0, 0}, {}}}}};
    ASSERT_TRUE(anim->play("Fly"));
    // Allows for the small error of adding up 0.1 s frames: at 10 units a second, 1e-3 is 0.1 ms
    // of clock.
    const auto near = [](eng::Vec3 a, eng::Vec3 b) { return eng::distance(a, b) < 1e-3f; };
    struct Step {
        int frames;
        eng::Vec3 position;
        float yaw;
    };
    // 0.5 s: before the first key, held there; 2 s: half way; 5 s: past the end, held at the last key.
    for (const Step& s : {Step{5, {0, 10, 0}, 0}, Step{15, {10, 10, 0}, 45}, Step{30, {20, 10, 0}, 90}}) {
        // Frames add up across the steps: 5, then 20, then 50. At 2 s, half way between the keys
        // at 1 and 3, x is 10 and yaw 45.
        engine.run_frames(s.frames, 0.1f);
        EXPECT_TRUE(near(heli->local_position(), s.position)) << engine.time();
        EXPECT_NEAR(heli->local_rotation().euler().y, s.yaw, 0.1f) << engine.time();
    }
    ASSERT_TRUE(anim->play("Circle"));
    engine.run_frames(25, 0.1f);  // 2.5 s: wrapped to 0.5 s
    // 0.5 s lies half way from x = 0 at 0 s to x = 10 at 1 s.
    EXPECT_TRUE(near(heli->local_position(), {5, 0, 0}));
}

}  // namespace
