#include "platform/engine/engine.h"
#include "platform/engine/ui.h"

namespace eng {

void Button::describe(TypeBuilder<Button>& t) {
    t.name("Button");
    t.field("interactable", &Button::interactable);
    t.field("on_click", &Button::on_click);
    t.field("on_press", &Button::on_press);
    t.field("on_release", &Button::on_release);
    t.field("rect", &Button::rect);
    t.field("key", &Button::key);
    t.state("listeners", &Button::listeners_);
    t.state("clicking", &Button::clicking_);
    t.state("held", &Button::held_);
    t.op("click", &Button::click);
    t.op("press", &Button::press);
    t.op("release", &Button::release);
}

bool Button::accepts_clicks() const { return is_active_and_enabled() && interactable && groups_allow_input(object()); }

bool Button::click() {
    if (!accepts_clicks()) return false;
    // A handler that clicks this same button again (a scene wired to itself) would never end.
    if (clicking_) {
        engine().log().warn("Button", object().path(), "a click handler clicked it again; ignored");
        return false;
    }
    clicking_ = true;
    // Handlers may rewire or destroy this button; run the handlers as they were when the click came.
    auto bindings = on_click;
    auto listeners = listeners_;
    for (auto& b : bindings) call_binding(b);
    for (auto& l : listeners) l();
    clicking_ = false;
    return true;
}

bool Button::press() {
    if (held_ || !accepts_clicks()) return false;
    held_ = true;
    // Copied: a handler may rewire or destroy this button.
    auto bindings = on_press;
    for (auto& b : bindings) call_binding(b);
    return true;
}

bool Button::release() {
    if (!held_) return false;
    held_ = false;
    auto bindings = on_release;
    for (auto& b : bindings) call_binding(b);
    return true;
}

void Button::add_click_listener(std::function<void()> listener) {
    if (listener) listeners_.push_back(std::move(listener));
}

void Button::remove_all_click_listeners() {
    on_click.clear();
    listeners_.clear();
}

}  // namespace eng
