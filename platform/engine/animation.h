#pragma once
// Animation as the game drives it: state machines of named states switched by parameters (Animator,
// built from shared AnimatorData), and named clips played directly (Animation). Both keep time only;
// the engine poses the model of the object's look from clip_plays() (each state names a clip of the
// model; a state whose clip the model has lasts as long as that clip).
//
// Time runs on the scaled clock (an animator may opt into the unscaled one); a disabled animator, or one
// on an inactive object, stands still. Normalised time is 0 at a state's start and 1 after one length,
// and keeps counting past 1 (looping states wrap visually; the integer part counts passes).
#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/math.h"
#include "platform/engine/value.h"

namespace eng {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
constexpr auto enum_names(AnimatorParameterType) {
    return std::array{EnumName{"float", 0}, EnumName{"int", 1}, EnumName{"bool", 2}, EnumName{"trigger", 3}};
}

// if: a bool is true or a trigger is set; if_not: a bool is false; the rest compare numbers.
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
constexpr auto enum_names(ConditionMode) {
    return std::array{EnumName{"if", 0},   EnumName{"if_not", 1}, EnumName{"greater", 2},
                      EnumName{"less", 3}, EnumName{"equals", 4}, EnumName{"not_equal", 5}};
}

// A state machine as authored, shared read-only by every animator that uses it. The file form is a map:
//   {"parameters":  [{"name": "Jump", "type": "trigger"}, {"name": "Speed", "type": "float", "default": 0}],
//    "states":      [{"name": "Idle", "clip": "Idle", "length": 1, "loop": true,
//                     "events": [{"time": 0.5, "operation": "Step", "argument": 1}]},
//                    {"name": "Move", "blend": {"parameter": "Speed",
//                                               "motions": [{"clip": "Walk", "threshold": 0, "length": 1.2}, ...]}}],
//    "default_state": "Idle",
//    "transitions": [{"from": "Idle" | "any", "to": "Move", "exit_time": 0.9, "duration": 0.1,
//                     "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.1}]}]}
struct AnimatorData {
    struct Parameter {
        std::string name;
        AnimatorParameterType type = AnimatorParameterType::Float;
        Value default_value;  // number for float and int, bool for bool; triggers start unset
        static void describe(RecordBuilder<Parameter>& r);
    };
    struct Event {
        float time = 0;  // normalised time within a pass, 0 to 1
        std::string operation;
        Value argument;
        static void describe(RecordBuilder<Event>& r);
    };
    struct Motion {
        std::string clip;
        float threshold = 0;
        float length = 0;  // 0: the state's length
        static void describe(RecordBuilder<Motion>& r);
    };
    struct Blend {
        std::string parameter;
        std::vector<Motion> motions;  // sorted by threshold once parsed
        int parameter_index = -1;     // resolved when parsed
        static void describe(RecordBuilder<Blend>& r);
    };
    struct State {
        std::string name;
        std::string clip;  // the model's clip it shows; empty: the clip of the state's name
        float length = 1;  // seconds per pass at speed 1, unless the model's clip says otherwise
        bool loop = false;
        float speed = 1;
        std::vector<Event> events;
        Blend blend;  // no motions: a plain state
        static void describe(RecordBuilder<State>& r);
    };
    struct Condition {
        std::string parameter;
        ConditionMode mode = ConditionMode::If;
        float threshold = 0;
        int parameter_index = -1;
        static void describe(RecordBuilder<Condition>& r);
    };
    struct Transition {
        std::string from;  // a state name or "any"
        std::string to;
        std::vector<Condition> conditions;
        float exit_time = -1;  // negative: none; else the source's normalised time that must be reached
        float duration = 0;    // cross-fade seconds
        bool to_self = false;  // an "any" transition may restart the state it would leave
        int from_index = -1;   // -1: any state
        int to_index = -1;
        static void describe(RecordBuilder<Transition>& r);
    };

    std::string name;
    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::string default_state;
    std::vector<Transition> transitions;
    int default_state_index = 0;

    int state_index(std::string_view state) const;          // -1 if unknown
    int parameter_index(std::string_view parameter) const;  // -1 if unknown

    // Checks every name a transition, condition or blend uses; nullptr with error naming the culprit.
    static std::shared_ptr<const AnimatorData> parse(const std::string& name, const Value& v, std::string& error);
    static void describe(RecordBuilder<AnimatorData>& r);
};

class Animator : public Component {
public:
    std::shared_ptr<const AnimatorData> controller;
    float speed = 1;
    bool unscaled_time = false;

    // Jumps to the state at once (no cross-fade). A negative start restarts the state unless it is
    // already the current one, which then carries on; otherwise the state starts at that normalised time.
    void play(std::string_view state, float normalized_start = -1);

    // Unknown names and type mismatches are logged once per name and change nothing; NaN is ignored.
    void set_float(std::string_view parameter, float value);
    void set_integer(std::string_view parameter, int value);
    void set_bool(std::string_view parameter, bool value);
    void set_trigger(std::string_view parameter);
    void reset_trigger(std::string_view parameter);
    float get_float(std::string_view parameter) const;
    int get_integer(std::string_view parameter) const;
    bool get_bool(std::string_view parameter) const;  // also whether a trigger is set

    // Base layer. During a cross-fade the current state is the one being left.
    std::string current_state_name() const;
    float normalized_time() const;
    bool is_in_transition() const { return run().next >= 0; }
    std::string next_state_name() const;
    // What the current state shows: its clips and their weights (one clip, the state name, for a plain state).
    struct MotionWeight {
        std::string clip;
        float weight;
    };
    std::vector<MotionWeight> motion_weights() const;

    // What the base layer shows, for posing a model without copying names: the current state's clips
    // and, during a cross-fade, the next state's, each with its normalised time and weight (the weights
    // add up to 1). Fills at most max entries of out and returns how many.
    struct ClipPlay {
        const std::string* clip;
        float normalized_time;
        float weight;
        bool loop;
    };
    int clip_plays(ClipPlay* out, int max) const;

    // Lengths a model gives the clips (seconds, <= 0 where it has no such clip): a state or blend
    // motion whose clip has a length lasts that long. Set by the engine once it knows the model.
    void set_clip_lengths(std::function<float(std::string_view clip)> length_of);

    // Advances by seconds of animation time; on_frame calls it with the frame's delta.
    void step(float seconds);

    void on_frame() override;
    static void describe(TypeBuilder<Animator>& t);

private:
    struct Slot {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    // The playing state, rebuilt from the defaults whenever controller is set to other data; mutable so
    // that queries on a freshly assigned controller see its default state.
    struct Run {
        const AnimatorData* data = nullptr;
        std::vector<Slot> slots;
        int state = -1;
        float time = 0;      // normalised
        bool fresh = true;   // events at the very start fire on the first step of a state
        int next = -1;       // cross-fade destination
        float next_time = 0;
        bool next_fresh = true;
        float fade_left = 0;
        float fade_total = 0;
        // Seconds per pass from the model's clips: one per state, then one per blend motion in state
        // order; empty when no model gave lengths.
        std::vector<float> clip_lengths;
    };
    const Run& run() const;
    Run& run();
    int find_parameter(std::string_view name, bool (*accepts)(AnimatorParameterType), const char* kind) const;
    float state_length(const Run& r, int state) const;
    bool transition_ready(const Run& r, const AnimatorData::Transition& t) const;
    void start_transition(Run& r, const AnimatorData::Transition& t);
    float advance(const Run& r, int state, float normalized, float seconds) const;

    mutable Run run_;
    std::function<float(std::string_view)> clip_length_;
};

// Named clips played directly, one at a time, on the scaled clock. A clip with keys also moves its
// object: the local position and rotation (Euler degrees) are interpolated between the keys around the
// clip's time, held at the first key before it and at the last after it (wrapping when the clip loops):
//   {"name": "Flight", "length": 25, "keys": [{"time": 0, "position": [0, 80, -300]},
//                                             {"time": 25, "position": [0, 60, 0], "rotation": [0, 20, 0]}]}
class Animation : public Component {
public:
    struct Key {
        float time = 0;
        Vec3 position;
        Vec3 rotation;  // Euler degrees
        static void describe(RecordBuilder<Key>& r);
    };
    struct Clip {
        std::string name;
        float length = 1;
        bool loop = false;
        std::vector<Key> keys;  // in time order
        static void describe(RecordBuilder<Clip>& r);
    };
    std::vector<Clip> clips;
    bool play_automatically = false;  // play the first clip whenever the component comes to life

    // Plays the clip from its start; an unknown name is logged and changes nothing.
    bool play(std::string_view clip);
    bool play();  // the first clip
    void stop();
    bool is_playing() const;
    bool is_playing(std::string_view clip) const;
    // Seconds into the playing clip (growing past its length; the clip's loop says whether it wraps).
    float time() const { return time_; }
    const Clip* playing_clip() const { return playing_ >= 0 && playing_ < static_cast<int>(clips.size()) ? &clips[playing_] : nullptr; }

    void on_enabled() override;
    void on_frame() override;
    static void describe(TypeBuilder<Animation>& t);

private:
    void pose(const Clip& clip);
    int playing_ = -1;
    float time_ = 0;
};

// Registers Animator and Animation.
void register_animation_components();

}  // namespace eng
