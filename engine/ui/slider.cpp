/*
 * Keeps a slider's value within its range and tells handlers when it changes. Setters that take
 * numbers first refuse NaN or an unusable range with a warning, leaving the slider as it was. The
 * value then goes through fit, and notify runs only if the fitted value differs from the earlier
 * one. set_value_without_notify skips that last step.
 */
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"

namespace eng {

void Slider::describe(TypeBuilder<Slider>& t) {
    t.name("Slider");
    t.field("interactable", &Slider::interactable);
    t.field("min_value", &Slider::min_);
    t.field("max_value", &Slider::max_);
    t.field("whole_numbers", &Slider::whole_numbers_);
    t.field("value", &Slider::value_);
    t.field("on_value_changed", &Slider::on_value_changed);
    t.field("rect", &Slider::rect);
    t.state("listeners", &Slider::listeners_);
    t.op("set_value", &Slider::set_value);
}

float Slider::fit(float v) const {
    float lo = min_value(), hi = max_value();
    v = v < lo ? lo : (v > hi ? hi : v);
    return whole_numbers_ ? std::round(v) : v;
}

float Slider::normalized_value() const {
    float span = max_value() - min_value();
    // A range whose ends are equal is allowed, so it reports 0 here instead of dividing by zero.
    return span > 0 ? (value() - min_value()) / span : 0;
}

void Slider::set_value(float v) {
    if (std::isnan(v)) {
        engine().log().warn("Slider", object().path(), "value NaN ignored");
        return;
    }
    float before = value();
    value_ = fit(v);
    if (value_ != before) notify(value_);
}

void Slider::set_value_without_notify(float v) {
    if (std::isnan(v)) {
        engine().log().warn("Slider", object().path(), "value NaN ignored");
        return;
    }
    value_ = fit(v);
}

void Slider::set_normalized_value(float t) {
    if (std::isnan(t)) {
        engine().log().warn("Slider", object().path(), "value NaN ignored");
        return;
    }
    // In a range of 10 to 30, 0.25 asks for 15; set_value still rounds and notifies as usual.
    set_value(min_value() + clamp01(t) * (max_value() - min_value()));
}

void Slider::set_range(float min_value, float max_value) {
    if (!std::isfinite(min_value) || !std::isfinite(max_value) || max_value < min_value) {
        engine().log().warn("Slider", object().path(), std::string("range ") + std::to_string(min_value) + " to " +
                               std::to_string(max_value) + " ignored");
        return;
    }
    float before = value();
    min_ = min_value;
    max_ = max_value;
    // The old value may lie outside the new range: 8 becomes 5 when the range shrinks to 0 to 5,
    // and handlers hear of it.
    value_ = fit(value_);
    if (value_ != before) notify(value_);
}

void Slider::set_whole_numbers(bool on) {
    float before = value();
    whole_numbers_ = on;
    value_ = fit(value_);
    if (value_ != before) notify(value_);
}

void Slider::add_value_listener(std::function<void(float)> listener) {
    if (listener) listeners_.push_back(std::move(listener));
}

void Slider::notify(float v) {
    // Handlers may change either list while it is being run, so copies are used; a listener added
    // meanwhile first hears the next change.
    auto bindings = on_value_changed;
    auto listeners = listeners_;
    for (auto& b : bindings) call_binding(b, Value(v));
    for (auto& l : listeners) l(v);
}

}  // namespace eng
