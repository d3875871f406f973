/*
 * Turns a data value into a checked, read-only animator description. The describe functions say
 * which key fills which member; parse then checks parameters, states, the default state and
 * transitions, in that order, because states look up parameters by name and transitions look up
 * both. On the way each name used as a reference is turned into an index stored beside it, and
 * blend motions are sorted. The first problem found ends the load with a message that leads with
 * the path of the field.
 */
#include <algorithm>
#include <cmath>
#include <set>

#include "engine/asset_record.h"
#include "platform/engine/animation.h"

namespace eng {

using Data = AnimatorData;

void Data::Parameter::describe(RecordBuilder<Parameter>& r) {
    r.field("name", &Parameter::name);
    r.field("type", &Parameter::type);
    r.field("default", &Parameter::default_value);
}
void Data::Event::describe(RecordBuilder<Event>& r) {
    r.field("time", &Event::time);
    r.field("operation", &Event::operation);
    r.field("argument", &Event::argument);
}
void Data::Motion::describe(RecordBuilder<Motion>& r) {
    r.field("clip", &Motion::clip);
    r.field("threshold", &Motion::threshold);
    r.field("length", &Motion::length);
}
// parameter_index is not a key of its own: check_state works it out from the parameter name.
void Data::Blend::describe(RecordBuilder<Blend>& r) {
    r.field("parameter", &Blend::parameter);
    r.field("motions", &Blend::motions);
}
void Data::State::describe(RecordBuilder<State>& r) {
    r.field("name", &State::name);
    r.field("clip", &State::clip);
    r.field("length", &State::length);
    r.field("loop", &State::loop);
    r.field("speed", &State::speed);
    r.field("events", &State::events);
    r.field("blend", &State::blend);
}
void Data::Condition::describe(RecordBuilder<Condition>& r) {
    r.field("parameter", &Condition::parameter);
    r.field("mode", &Condition::mode);
    r.field("threshold", &Condition::threshold);
}
// from_index and to_index are left out here because check_transition fills them from the two
// names.
void Data::Transition::describe(RecordBuilder<Transition>& r) {
    r.field("from", &Transition::from);
    r.field("to", &Transition::to);
    r.field("conditions", &Transition::conditions);
    r.field("exit_time", &Transition::exit_time);
    r.field("duration", &Transition::duration);
    r.field("to_self", &Transition::to_self);
}
void Data::describe(RecordBuilder<AnimatorData>& r) {
    r.field("parameters", &AnimatorData::parameters);
    r.field("states", &AnimatorData::states);
    r.field("default_state", &AnimatorData::default_state);
    r.field("transitions", &AnimatorData::transitions);
}

// Gives the position of the first state with this name, or -1. parse refuses repeated names, so in
// a parsed object the first match is the only one.
int Data::state_index(std::string_view state) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return static_cast<int>(i);
    return -1;
}

int Data::parameter_index(std::string_view parameter) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameter) return static_cast<int>(i);
    return -1;
}

namespace {

using Type = AnimatorParameterType;

// Builds the path of a list element for messages: at("events", 2) gives "events[2]".
std::string at(const char* list, std::size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

bool check_parameter(const Data::Parameter& p, std::string& e) {
    const Value& d = p.default_value;
    if (p.name.empty()) e = "name: missing";
    else if (d.is_null()) return true;
    else if (p.type == Type::Trigger) e = "default: a trigger has none";
    else if (p.type == Type::Bool && !d.is_bool()) e = "default: expected bool";
    else if (p.type == Type::Float && !(d.is_number() && std::isfinite(d.as_double()))) e = "default: expected a number";
    else if (p.type == Type::Int && !(d.is_number() && d.as_double() == std::floor(d.as_double()) &&
                                      std::fabs(d.as_double()) < 2e9))
        e = "default: expected an integer";
    else return true;
    return false;
}

// Equality tests are for Int alone, and a trigger can only be tested with If.
bool mode_fits(ConditionMode m, Type t) {
    switch (m) {
        case ConditionMode::If: return t == Type::Bool || t == Type::Trigger;
        case ConditionMode::IfNot: return t == Type::Bool;
        case ConditionMode::Greater:
        case ConditionMode::Less: return t == Type::Float || t == Type::Int;
        case ConditionMode::Equals:
        case ConditionMode::NotEqual: return t == Type::Int;
    }
    return false;
}

// Needs e empty on entry, since the event loop reads it as its failure flag. It also changes s,
// storing the blend parameter's index and sorting the motions. The length test is written as a
// negation so that NaN is refused along with zero and negative lengths.
bool check_state(const Data& d, Data::State& s, std::string& e) {
    if (s.name.empty()) e = "name: missing";
    else if (!(s.length > 0)) e = "length: must be positive";
    else if (s.speed < 0) e = "speed: must not be negative";
    else {
        for (std::size_t i = 0; i < s.events.size(); ++i) {
            const auto& ev = s.events[i];
            if (ev.time < 0 || ev.time > 1) e = at("events", i) + ".time: must be within 0 to 1";
            else if (ev.operation.empty()) e = at("events", i) + ".operation: missing";
            if (!e.empty()) return false;
        }
        auto& b = s.blend;
        // Neither part given means the state has no blend. Motions without a parameter go on to
        // the lookup below, which fails because parse has already refused empty parameter names.
        if (b.parameter.empty() && b.motions.empty()) return true;
        b.parameter_index = d.parameter_index(b.parameter);
        if (b.parameter_index < 0) e = "blend.parameter: unknown parameter \"" + b.parameter + "\"";
        else if (d.parameters[b.parameter_index].type != Type::Float) e = "blend.parameter: must be a float";
        else if (b.motions.empty()) e = "blend.motions: at least one needed";
        else {
            // Lengths are checked before the sort, so the index in the message is still the
            // motion's position in the source data. A length of zero is accepted.
            for (std::size_t i = 0; i < b.motions.size(); ++i)
                if (b.motions[i].length < 0) {
                    e = "blend." + at("motions", i) + ".length: must not be negative";
                    return false;
                }
            // Puts motions in rising threshold order; a stable sort keeps those with equal
            // thresholds in their written order. Thresholds 1, 0, 0 become 0, 0, 1 with the two
            // zeros not swapped.
            std::stable_sort(b.motions.begin(), b.motions.end(),
                             [](auto& x, auto& y) { return x.threshold < y.threshold; });
            return true;
        }
    }
    return false;
}

// Resolves the names in t to indexes and checks the rest. A negative exit_time stands for no exit
// time, so a transition without conditions needs one of 0 or more.
bool check_transition(const Data& d, Data::Transition& t, std::string& e) {
    // -1 comes out both for "any" and for an unknown name, so the check below looks at the name
    // again. Once that has passed, -1 means any state.
    t.from_index = t.from == "any" ? -1 : d.state_index(t.from);
    // "any" is no valid destination: parse allows no state of that name, so the lookup gives -1.
    t.to_index = d.state_index(t.to);
    if (t.from != "any" && t.from_index < 0) e = "from: unknown state \"" + t.from + "\"";
    else if (t.to_index < 0) e = "to: unknown state \"" + t.to + "\"";
    else if (t.duration < 0) e = "duration: must not be negative";
    else if (t.conditions.empty() && t.exit_time < 0) e = "conditions: needed when there is no exit time";
    else {
        for (std::size_t i = 0; i < t.conditions.size(); ++i) {
            auto& c = t.conditions[i];
            c.parameter_index = d.parameter_index(c.parameter);
            if (c.parameter_index < 0) e = at("conditions", i) + ".parameter: unknown parameter \"" + c.parameter + "\"";
            else if (!mode_fits(c.mode, d.parameters[c.parameter_index].type))
                e = at("conditions", i) + ".mode: does not fit the parameter's type";
            if (!e.empty()) return false;
        }
        return true;
    }
    return false;
}

}  // namespace

// Returns nullptr with error set on the first failure; on success error is left as it was.
std::shared_ptr<const AnimatorData> Data::parse(const std::string& name, const Value& v, std::string& error) {
    Data d;
    if (!detail::read_asset_record(v, d, error)) return nullptr;
    // Messages of the checks start with the field they concern.
    auto fail = [&](std::string where, const std::string& what) {
        // For example, where "states[1]" and what "events[0].time: must be within 0 to 1" join
        // into "states[1].events[0].time: must be within 0 to 1".
        error = std::move(where) + "." + what;
        return nullptr;
    };
    std::set<std::string, std::less<>> seen;
    for (std::size_t i = 0; i < d.parameters.size(); ++i) {
        std::string e;
        if (!check_parameter(d.parameters[i], e)) return fail(at("parameters", i), e);
        if (!seen.insert(d.parameters[i].name).second) return fail(at("parameters", i), "name: used twice");
    }
    if (d.states.empty()) {
        error = "states: at least one needed";
        return nullptr;
    }
    // Emptied so that a state may share its name with a parameter.
    seen.clear();
    for (std::size_t i = 0; i < d.states.size(); ++i) {
        std::string e;
        if (!check_state(d, d.states[i], e)) return fail(at("states", i), e);
        // "any" is reserved because check_transition reads it as a wildcard in from.
        if (!seen.insert(d.states[i].name).second || d.states[i].name == "any")
            return fail(at("states", i), "name: used twice or reserved");
    }
    // Without a default_state the first state is used; the check for an empty list above makes
    // index 0 valid.
    d.default_state_index = d.default_state.empty() ? 0 : d.state_index(d.default_state);
    if (d.default_state_index < 0) {
        error = "default_state: unknown state \"" + d.default_state + "\"";
        return nullptr;
    }
    for (std::size_t i = 0; i < d.transitions.size(); ++i) {
        std::string e;
        if (!check_transition(d, d.transitions[i], e)) return fail(at("transitions", i), e);
    }
    // The name comes from the caller, not from the data.
    d.name = name;
    return std::make_shared<const AnimatorData>(std::move(d));
}

}  // namespace eng
