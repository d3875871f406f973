/*
 * Runs a state machine with cross-fades over the AnimatorData in controller. run() lazily builds
 * the per-instance state (parameter slots, current and next state, fade) and rebuilds it when the
 * controller changes. The setters write slots; step, called from on_frame, moves normalised time,
 * collects events, then either advances a running fade or looks for one transition to start.
 * Events are sent last, since a receiver may call back into the animator. clip_plays and
 * motion_weights report the resulting mix without changing it.
 */
#include <algorithm>
#include <cmath>

#include "platform/engine/animation.h"
#include "platform/engine/engine.h"

namespace eng {

using Type = AnimatorParameterType;

namespace {

bool is_float(Type t) { return t == Type::Float; }
bool is_int(Type t) { return t == Type::Int; }
bool is_bool(Type t) { return t == Type::Bool; }
bool is_trigger(Type t) { return t == Type::Trigger; }
bool is_bool_or_trigger(Type t) { return t == Type::Bool || t == Type::Trigger; }

// Blend weights of a 1-D blend: the two motions around the parameter share the weight linearly.
std::vector<float> blend_weights(const AnimatorData::Blend& b, float x) {
    // Needs at least one motion, in ascending threshold order; callers check for an empty list
    // first. With thresholds 0, 2 and 6 and x = 3 the weights are 0, 0.75 and 0.25.
    const auto& m = b.motions;
    std::vector<float> w(m.size(), 0.0f);
    if (x <= m.front().threshold) w.front() = 1;
    else if (x >= m.back().threshold) w.back() = 1;
    else
        for (std::size_t i = 0; i + 1 < m.size(); ++i)
            if (x >= m[i].threshold && x <= m[i + 1].threshold) {
                float span = m[i + 1].threshold - m[i].threshold;
                float t = span > 0 ? (x - m[i].threshold) / span : 1;
                w[i] = 1 - t;
                w[i + 1] = t;
                break;
            }
    return w;
}

// Events of a state whose normalised time moved from `from` to `to`: each event fires when its time
// within a pass is reached, once per pass of a looping state and only in the first pass otherwise.
void collect_events(const AnimatorData::State& s, float from, float to, bool fresh,
                    std::vector<const AnimatorData::Event*>& out) {
    constexpr int max_passes = 16;  // a huge step over a tiny looping state must not flood the receivers
    for (const auto& e : s.events) {
        // k counts passes, so an event is due at k + e.time. Moving from 0.9 to 2.1 with an event
        // at 0.5 gives first = 1 and last = 1: it fires once, at 1.5.
        double first = std::ceil(from - e.time);
        if (first < 0) first = 0;
        // An event exactly at from was already sent by the step that ended there, so it is
        // skipped. A fresh state has had no such step, which lets an event at time 0 fire on
        // entry.
        if (!fresh && first + e.time <= from) first += 1;
        double last = std::floor(to - e.time);
        if (!s.loop && last > 0) last = 0;
        for (double k = first; k <= last && k < first + max_passes; k += 1) out.push_back(&e);
    }
}

}  // namespace

void Animator::describe(TypeBuilder<Animator>& t) {
    t.name("Animator");
    t.field("controller", &Animator::controller);
    t.field("speed", &Animator::speed);
    t.field("unscaled_time", &Animator::unscaled_time);
    t.state("run", &Animator::run_);
    t.state("clip_length", &Animator::clip_length_);
    t.op("set_trigger", &Animator::set_trigger);
    t.op("reset_trigger", &Animator::reset_trigger);
}

const Animator::Run& Animator::run() const {
    const AnimatorData* d = controller.get();
    // Compares the data pointer, so a swapped or cleared controller drops slots, state and fade at
    // the next access, even one from a const getter.
    if (run_.data == d) return run_;
    run_ = Run{};
    run_.data = d;
    if (!d) return run_;
    // One slot per parameter in the same order, so a parameter index also serves as a slot index.
    for (auto& p : d->parameters) {
        Slot s;
        if (p.default_value.is_bool()) s.b = p.default_value.as_bool();
        else if (p.default_value.is_number()) {
            s.f = static_cast<float>(p.default_value.as_double());
            s.i = static_cast<int>(p.default_value.as_int());
        }
        run_.slots.push_back(s);
    }
    run_.state = d->default_state_index;
    if (clip_length_) {
        // Layout that state_length relies on: one entry per state, then the blend motions grouped
        // by state. With three states and two motions in the second, those motions are entries 3
        // and 4.
        auto& lengths = run_.clip_lengths;
        for (const auto& s : d->states) lengths.push_back(clip_length_(s.clip.empty() ? s.name : s.clip));
        for (const auto& s : d->states)
            for (const auto& m : s.blend.motions) lengths.push_back(clip_length_(m.clip));
    }
    return run_;
}

void Animator::set_clip_lengths(std::function<float(std::string_view clip)> length_of) {
    clip_length_ = std::move(length_of);
    Run& r = run();
    // run() may just have filled the list with this same function, so it is emptied before
    // refilling. A null function leaves it empty, and state_length then uses the authored lengths.
    r.clip_lengths.clear();
    if (!r.data || !clip_length_) return;
    for (const auto& s : r.data->states) r.clip_lengths.push_back(clip_length_(s.clip.empty() ? s.name : s.clip));
    for (const auto& s : r.data->states)
        for (const auto& m : s.blend.motions) r.clip_lengths.push_back(clip_length_(m.clip));
}

// Writes at most max entries and returns how many, leaving out those with no weight. Each entry
// points at a name inside the controller's data, so it must not be used after that data is gone.
int Animator::clip_plays(ClipPlay* out, int max) const {
    const Run& r = run();
    if (!r.data || max <= 0) return 0;
    int n = 0;
    // With fade_total 0.4 and fade_left 0.1 the next state has a share of 0.75 and the current one
    // 0.25.
    const float next_share = r.next >= 0 && r.fade_total > 0 ? std::clamp(1 - r.fade_left / r.fade_total, 0.0f, 1.0f) : 0;
    auto add = [&](int state, float time, float share) {
        const auto& s = r.data->states[static_cast<std::size_t>(state)];
        if (s.blend.motions.empty()) {
            if (n < max && share > 0) out[n++] = {s.clip.empty() ? &s.name : &s.clip, time, share, s.loop};
            return;
        }
        auto w = blend_weights(s.blend, r.slots[static_cast<std::size_t>(s.blend.parameter_index)].f);
        for (std::size_t i = 0; i < w.size(); ++i)
            if (n < max && w[i] * share > 0) out[n++] = {&s.blend.motions[i].clip, time, w[i] * share, s.loop};
    };
    add(r.state, r.time, 1 - next_share);
    if (r.next >= 0) add(r.next, r.next_time, next_share);
    return n;
}

Animator::Run& Animator::run() { return const_cast<Run&>(static_cast<const Animator*>(this)->run()); }

// Returns -1 after a warning when there is no controller, the name is unknown or the type does not
// fit; setters then do nothing and getters return zero or false.
int Animator::find_parameter(std::string_view name, bool (*accepts)(Type), const char* kind) const {
    const Run& r = run();
    if (!r.data) {
        warn_once("no controller");
        return -1;
    }
    int i = r.data->parameter_index(name);
    if (i < 0) warn_once("unknown parameter \"" + std::string(name) + "\"");
    else if (!accepts(r.data->parameters[i].type)) {
        warn_once("parameter \"" + std::string(name) + "\" is not a " + kind);
        i = -1;
    }
    return i;
}

void Animator::set_float(std::string_view parameter, float value) {
    int i = find_parameter(parameter, is_float, "float");
    if (i < 0) return;
    // A NaN would match no branch of blend_weights and leave every weight at zero.
    if (std::isnan(value)) {
        warn_once("NaN for \"" + std::string(parameter) + "\" ignored");
        return;
    }
    run().slots[i].f = value;
}

void Animator::set_integer(std::string_view parameter, int value) {
    if (int i = find_parameter(parameter, is_int, "int"); i >= 0) run().slots[i].i = value;
}

void Animator::set_bool(std::string_view parameter, bool value) {
    if (int i = find_parameter(parameter, is_bool, "bool"); i >= 0) run().slots[i].b = value;
}

void Animator::set_trigger(std::string_view parameter) {
    // Stays set until a transition with a condition on it starts, or until reset_trigger clears
    // it.
    if (int i = find_parameter(parameter, is_trigger, "trigger"); i >= 0) run().slots[i].b = true;
}

void Animator::reset_trigger(std::string_view parameter) {
    if (int i = find_parameter(parameter, is_trigger, "trigger"); i >= 0) run().slots[i].b = false;
}

float Animator::get_float(std::string_view parameter) const {
    int i = find_parameter(parameter, is_float, "float");
    return i < 0 ? 0 : run().slots[i].f;
}

int Animator::get_integer(std::string_view parameter) const {
    int i = find_parameter(parameter, is_int, "int");
    return i < 0 ? 0 : run().slots[i].i;
}

bool Animator::get_bool(std::string_view parameter) const {
    int i = find_parameter(parameter, is_bool_or_trigger, "bool or trigger");
    return i >= 0 && run().slots[i].b;
}

void Animator::play(std::string_view state, float normalized_start) {
    Run& r = run();
    int s = r.data ? r.data->state_index(state) : -1;
    if (s < 0) {
        warn_once(r.data ? "unknown state \"" + std::string(state) + "\"" : std::string("no controller"));
        return;
    }
    r.next = -1;
    // A negative or NaN start means carry on if the state is already current, and otherwise begin
    // at 0. A running fade has been dropped by then in either case.
    if (std::isnan(normalized_start) || normalized_start < 0) {
        if (s == r.state) return;
        normalized_start = 0;
    }
    r.state = s;
    r.time = normalized_start;
    r.fresh = true;
}

std::string Animator::current_state_name() const {
    const Run& r = run();
    return r.data ? r.data->states[r.state].name : std::string();
}

std::string Animator::next_state_name() const {
    const Run& r = run();
    return r.data && r.next >= 0 ? r.data->states[r.next].name : std::string();
}

float Animator::normalized_time() const { return run().time; }

std::vector<Animator::MotionWeight> Animator::motion_weights() const {
    const Run& r = run();
    // Covers the current state only; the state being faded in shows up in clip_plays.
    if (!r.data) return {};
    const auto& s = r.data->states[r.state];
    if (s.blend.motions.empty()) return {{s.name, 1.0f}};
    auto w = blend_weights(s.blend, r.slots[s.blend.parameter_index].f);
    std::vector<MotionWeight> out;
    for (std::size_t i = 0; i < w.size(); ++i) out.push_back({s.blend.motions[i].clip, w[i]});
    return out;
}

// A blend state lasts as long as the weighted mix of its motions.
// A model's clip length wins over the authored one.
float Animator::state_length(const Run& r, int state) const {
    const auto& s = r.data->states[state];
    const bool from_clips = r.clip_lengths.size() >= r.data->states.size();
    const float own = from_clips && r.clip_lengths[static_cast<std::size_t>(state)] > 0 ?
                          r.clip_lengths[static_cast<std::size_t>(state)] : s.length;
    if (s.blend.motions.empty()) return own;
    auto w = blend_weights(s.blend, r.slots[s.blend.parameter_index].f);
    // Skips the entries of all states, then the motions of the states before this one.
    std::size_t first_motion = r.data->states.size();
    for (int i = 0; i < state; ++i) first_motion += r.data->states[static_cast<std::size_t>(i)].blend.motions.size();
    float len = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        float m = s.blend.motions[i].length;
        if (from_clips && first_motion + i < r.clip_lengths.size() && r.clip_lengths[first_motion + i] > 0)
            m = r.clip_lengths[first_motion + i];
        // Weights 0.75 and 0.25 over motions of 1 s and 2 s give 1.25 s; a motion without a length
        // counts with the state's own.
        len += w[i] * (m > 0 ? m : s.length);
    }
    return len > 0 ? len : s.length;
}

float Animator::advance(const Run& r, int state, float normalized, float seconds) const {
    // A negative animator speed counts as 0, so time stands still. At rate 1 a 2 s state gains 0.5
    // of normalised time per second.
    float rate = (speed > 0 ? speed : 0) * r.data->states[state].speed;
    return normalized + seconds * rate / state_length(r, state);
}

bool Animator::transition_ready(const Run& r, const AnimatorData::Transition& t) const {
    if (t.from_index >= 0 && t.from_index != r.state) return false;
    // Without to_self, an "any state" transition whose conditions still hold would restart its own
    // target again and again.
    if (t.from_index < 0 && t.to_index == r.state && !t.to_self) return false;
    // Compared with unwrapped time, so an exit time of 1.5 on a looping state means halfway
    // through the second pass.
    if (t.exit_time >= 0 && r.time < t.exit_time) return false;
    for (const auto& c : t.conditions) {
        const Slot& v = r.slots[c.parameter_index];
        bool is_int_param = r.data->parameters[c.parameter_index].type == Type::Int;
        float x = is_int_param ? static_cast<float>(v.i) : v.f;
        bool holds = false;
        switch (c.mode) {
            case ConditionMode::If: holds = v.b; break;
            case ConditionMode::IfNot: holds = !v.b; break;
            case ConditionMode::Greater: holds = x > c.threshold; break;
            case ConditionMode::Less: holds = x < c.threshold; break;
            // Equality looks at the integer slot alone, with the threshold rounded to the nearest
            // integer: 1.7 is compared as 2.
            case ConditionMode::Equals: holds = v.i == static_cast<int>(std::lround(c.threshold)); break;
            case ConditionMode::NotEqual: holds = v.i != static_cast<int>(std::lround(c.threshold)); break;
        }
        if (!holds) return false;
    }
    return true;
}

void Animator::start_transition(Run& r, const AnimatorData::Transition& t) {
    for (const auto& c : t.conditions)  // a trigger is used up by the transition it fires
        if (r.data->parameters[c.parameter_index].type == Type::Trigger) r.slots[c.parameter_index].b = false;
    if (t.duration <= 0) {
        r.state = t.to_index;
        r.time = 0;
        r.fresh = true;
        return;
    }
    // state keeps the old index while the fade runs; step moves it over once fade_left is used up.
    r.next = t.to_index;
    r.next_time = 0;
    r.next_fresh = true;
    r.fade_left = t.duration;
    r.fade_total = t.duration;
}

void Animator::step(float seconds) {
    // With a zero step, as in a paused game, no transition is looked at either, so triggers stay
    // set.
    if (!std::isfinite(seconds) || seconds <= 0) return;
    auto data = controller;  // an event may swap the controller; keep this one alive until we are done
    Run& r = run();
    if (!data) return;
    std::vector<const AnimatorData::Event*> events;

    float before = r.time;
    r.time = advance(r, r.state, r.time, seconds);
    collect_events(data->states[r.state], before, r.time, r.fresh, events);
    r.fresh = false;

    if (r.next >= 0) {
        float nb = r.next_time;
        r.next_time = advance(r, r.next, r.next_time, seconds);
        collect_events(data->states[r.next], nb, r.next_time, r.next_fresh, events);
        r.next_fresh = false;
        // The fade runs in seconds, unlike the normalised state times.
        r.fade_left -= seconds;
        if (r.fade_left <= 0) {
            // The new state keeps the time it reached during the fade, so its motion does not
            // jump. It is not marked fresh, as its events were collected all along.
            r.state = r.next;
            r.time = r.next_time;
            r.next = -1;
        }
    } else {
        // "any state" transitions come first, then the current state's own, in authored order.
        const AnimatorData::Transition* chosen = nullptr;
        // Reached only when no fade was running at the start of the step, so a trigger set during
        // a fade waits for it to end.
        for (int pass = 0; pass < 2 && !chosen; ++pass)
            for (const auto& t : data->transitions)
                if ((t.from_index < 0) == (pass == 0) && transition_ready(r, t)) {
                    chosen = &t;
                    break;
                }
        if (chosen) start_transition(r, *chosen);
    }

    // A receiver may call play or swap the controller, so the run is not used from here on; the
    // event pointers stay valid through the local copy of the controller.
    for (const auto* e : events)
        if (object().send(e->operation, e->argument) == 0)
            warn_once("no receiver for animation event \"" + e->operation + "\"");
}

void Animator::on_frame() { step(unscaled_time ? engine().unscaled_delta_time() : engine().delta_time()); }

}  // namespace eng
