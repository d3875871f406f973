#include "front/pointer.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/ad_overlay.h"
#include "platform/engine/ui.h"
#include "platform/touch_input.h"

namespace front {

namespace {

// A canvas group that does not block pointer input lets fingers through to what lies below its widgets.
bool catches_pointer(const eng::Object& object) {
    // Walks from the object up to its root; one enabled group that does not block is enough to let
    // the finger through.
    for (const eng::Object* o = &object; o; o = o->parent())
        for (const auto* g : o->get_components<eng::CanvasGroup>())
            if (g->enabled() && !g->blocks_raycasts) return false;
    return true;
}

// A picture on a panel that blocks pointer input (a pop-up's backdrop) stops a finger, as a phone's
// interface does: what lies under the pop-up takes no touch through it. Pictures outside such panels
// (the HUD's) let fingers through to the look pad.
bool blocks_finger(const eng::Object& object) {
    for (const eng::Object* o = &object; o; o = o->parent())
        for (const auto* g : o->get_components<eng::CanvasGroup>())
            if (g->enabled() && g->blocks_raycasts) return true;
    return false;
}

// The widget a finger pressed at p lands on: the topmost (latest loaded) button, slider or joystick
// whose rect holds p, whose object is active and whose canvas groups catch the pointer; nullptr when
// it lands on nothing or on a panel's picture (stopped then says so).
eng::Component* widget_at(eng::Engine& engine, eng::Vec2 p, bool& stopped) {
    stopped = false;
    const auto& objects = engine.objects();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        eng::Object* o = *it;
        if (!o->active_in_hierarchy() || o->destroying() || !catches_pointer(*o)) continue;
        for (auto c = o->components().rbegin(); c != o->components().rend(); ++c) {
            eng::Component* w = c->get();
            if (!w->enabled() || w->destroy_pending()) continue;
            if (auto* b = dynamic_cast<eng::Button*>(w); b && b->rect.contains(p)) return b;
            if (auto* s = dynamic_cast<eng::Slider*>(w); s && s->rect.contains(p)) return s;
            if (auto* j = dynamic_cast<kits::Joystick*>(w); j && j->activated && j->rect.contains(p)) return j;
            if (auto* i = dynamic_cast<eng::Image*>(w); i && i->rect.contains(p) && blocks_finger(*o)) {
                stopped = true;
                return nullptr;
            }
        }
    }
    return nullptr;
}

bool takes_input(eng::Engine& engine, const eng::Component& w) {
    if (kits::ad_overlay_showing(engine) && !kits::in_ad_overlay(w.object())) return false;
    if (auto* b = dynamic_cast<const eng::Button*>(&w)) return eng::input_refusal(*b, b->interactable).empty();
    if (auto* s = dynamic_cast<const eng::Slider*>(&w)) return eng::input_refusal(*s, s->interactable).empty();
    return eng::input_refusal(w, true).empty();
}

void slide(eng::Slider& s, eng::Vec2 p) {
    // With x 100 and width 200, a finger at 150 sets 0.25. Points beyond the ends are clamped, and
    // a zero width is skipped because it would divide by zero.
    if (s.rect.width > 0) s.set_normalized_value(eng::clamp01((p.x - s.rect.x) / s.rect.width));
}

int stick_key(SDL_Keycode k) {
    switch (k) {
        case SDLK_a: return 0;
        case SDLK_d: return 1;
        case SDLK_w: return 2;
        case SDLK_s: return 3;
        default: return -1;
    }
}

int look_key(SDL_Keycode k) {
    switch (k) {
        case SDLK_LEFT: return 0;
        case SDLK_RIGHT: return 1;
        case SDLK_UP: return 2;
        case SDLK_DOWN: return 3;
        default: return -1;
    }
}

// The topmost button whose key this is and that a finger could press now: one a pop-up covers is out
// of the key's reach as it is out of a finger's.
eng::Button* button_for_key(eng::Engine& engine, const std::string& name) {
    const auto& objects = engine.objects();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        eng::Object* o = *it;
        if (!o->active_in_hierarchy() || o->destroying()) continue;
        for (auto* b : o->get_components<eng::Button>()) {
            if (b->key != name || !b->enabled() || !takes_input(engine, *b)) continue;
            bool stopped = false;
            const eng::Vec2 centre{b->rect.x + b->rect.width * 0.5f, b->rect.y + b->rect.height * 0.5f};
            if (widget_at(engine, centre, stopped) == b) return b;
        }
    }
    return nullptr;
}

std::string key_name(SDL_Keycode k) {
    std::string name = SDL_GetKeyName(k);
    // Lower case gives the names release_all uses, such as "space". The unsigned char parameter
    // matters because tolower is undefined for negative values.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

}  // namespace

int PointerInput::touch_id(SDL_FingerID finger) {
    // A finger keeps its number until handle erases it on lifting. A quick second tap therefore
    // gets a new id and is not mistaken for the lifted entry still waiting for publish.
    auto [it, added] = touch_ids_.try_emplace(finger, next_touch_id_);
    if (added) ++next_touch_id_;
    return it->second;
}

bool PointerInput::handle(eng::Engine& engine, const SDL_Event& e, const Canvas& canvas) {
    auto window_point = [&](float x, float y) { return canvas.to_canvas({x, y}); };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            if (e.type == SDL_MOUSEBUTTONDOWN) press(engine, 0, window_point(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            else lift(engine, 0, window_point(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), false);
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            move(engine, 0, window_point(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Touch positions come normalised to the window.
            const eng::Vec2 at = window_point(e.tfinger.x * canvas.window_width, e.tfinger.y * canvas.window_height);
            const int id = touch_id(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) press(engine, id, at);
            else if (e.type == SDL_FINGERMOTION) move(engine, id, at);
            else {
                lift(engine, id, at, false);
                touch_ids_.erase(e.tfinger.fingerId);
            }
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return key(engine, e.key.keysym.sym, e.type == SDL_KEYDOWN, e.key.repeat != 0);
        default: return false;
    }
}

bool PointerInput::key(eng::Engine& engine, SDL_Keycode code, bool down, bool repeat) {
    if (int k = stick_key(code); k >= 0) {
        stick_keys_[k] = down;
        return true;
    }
    if (int k = look_key(code); k >= 0) {
        look_keys_[k] = down;
        return true;
    }
    const std::string name = key_name(code);
    engine.input().set_key(name, down);
    if (repeat) return true;
    if (down) {
        if (eng::Button* b = button_for_key(engine, name); b && !key_buttons_.contains(name)) {
            key_buttons_[name] = b;
            press_button(*b);
            return true;
        }
        if (code == SDLK_ESCAPE && back_) back_();
        return true;
    }
    // Up: a tap of the key is a tap of a finger on the button it pressed.
    if (auto it = key_buttons_.find(name); it != key_buttons_.end()) {
        eng::Ref<eng::Button> b = it->second;
        key_buttons_.erase(it);
        if (b) lift_button(engine, *b, true);
    }
    return true;
}

void PointerInput::press(eng::Engine& engine, int id, eng::Vec2 at) {
    if (fingers_.contains(id)) return;
    Finger f;
    f.touch = {id, eng::TouchPhase::Began, at, {}};
    bool stopped = false;
    if (eng::Component* w = widget_at(engine, at, stopped)) {
        // The topmost widget takes the finger, or stops it if it takes no input now.
        if (takes_input(engine, *w)) {
            f.widget = w;
            if (auto* b = dynamic_cast<eng::Button*>(w)) press_button(*b);
            if (auto* s = dynamic_cast<eng::Slider*>(w)) slide(*s, at);
            if (auto* j = dynamic_cast<kits::Joystick*>(w)) j->drag_to(at);
        }
    } else if (!stopped && at.x >= engine.input().screen_size().x * 0.5f && !kits::ad_overlay_showing(engine)) {
        f.pad = true;
    }
    fingers_[id] = f;
}

void PointerInput::move(eng::Engine& engine, int id, eng::Vec2 at) {
    auto it = fingers_.find(id);
    if (it == fingers_.end() || it->second.lifted) return;
    Finger& f = it->second;
    // Adds up all motion since the last publish: moving from 10 to 13 to 18 gives 8.
    f.moved = f.moved + (at - f.touch.position);
    f.touch.position = at;
    // A new finger stays Began until it is published, or the engine would miss its start.
    if (f.touch.phase != eng::TouchPhase::Began) f.touch.phase = eng::TouchPhase::Moved;
    if (eng::Component* w = f.widget.get()) {
        // Asked again on each move, because a slider may stop taking input while it is held.
        if (auto* s = dynamic_cast<eng::Slider*>(w); s && takes_input(engine, *s)) slide(*s, at);
        if (auto* j = dynamic_cast<kits::Joystick*>(w)) j->drag_to(at);
    }
}

void PointerInput::lift(eng::Engine& engine, int id, eng::Vec2 at, bool canceled) {
    auto it = fingers_.find(id);
    if (it == fingers_.end() || it->second.lifted) return;
    Finger& f = it->second;
    f.moved = f.moved + (at - f.touch.position);
    f.touch.position = at;
    f.touch.phase = canceled ? eng::TouchPhase::Canceled : eng::TouchPhase::Ended;
    f.lifted = true;
    if (eng::Component* w = f.widget.get()) {
        if (auto* b = dynamic_cast<eng::Button*>(w)) {
            // The release always comes, so a hold cannot stick; a click counts where the finger lifts
            // inside the button it pressed, and the button still takes it.
            const bool clicks = !canceled && b->rect.contains(at);
            if (!held_by_another(id, *b)) lift_button(engine, *b, clicks);
            else if (clicks && takes_input(engine, *b)) b->click();
        }
        if (auto* j = dynamic_cast<kits::Joystick*>(w)) j->release();
    }
}

void PointerInput::press_button(eng::Button& b) {
    if (b.press()) pressed_this_frame_.push_back(&b);
}

void PointerInput::lift_button(eng::Engine& engine, eng::Button& b, bool clicks) {
    // A tap quicker than a frame still holds the button for one frame: what reads the hold (a jump, a
    // shot, a pick-up) sees it before the release comes.
    for (const auto& pressed : pressed_this_frame_)
        if (pressed.get() == &b) {
            lifts_next_frame_.push_back({eng::Ref<eng::Button>(&b), clicks});
            return;
        }
    b.release();
    if (clicks && takes_input(engine, b)) b.click();
}

void PointerInput::release_all(eng::Engine& engine) {
    for (auto& lift : lifts_next_frame_)
        if (lift.button) lift.button->release();
    for (auto& lift : lifts_due_)
        if (lift.button) lift.button->release();
    lifts_next_frame_.clear();
    lifts_due_.clear();
    for (auto& [id, f] : fingers_)
        if (!f.lifted) lift(engine, id, f.touch.position, true);
    for (auto& [name, b] : key_buttons_)
        if (b) b->release();
    key_buttons_.clear();
    std::fill(std::begin(stick_keys_), std::end(stick_keys_), 0);
    std::fill(std::begin(look_keys_), std::end(look_keys_), 0);
    engine.input().release_all_keys();
}

bool PointerInput::held_by_another(int id, const eng::Component& widget) const {
    for (auto& [other, f] : fingers_)
        if (other != id && !f.lifted && f.widget.get() == &widget) return true;
    for (auto& [name, b] : key_buttons_)
        if (b.get() == &widget) return true;
    return false;
}

bool PointerInput::pressed(const eng::Component& widget) const {
    return held_by_another(-1, widget);
}

void PointerInput::publish(eng::Engine& engine, float seconds) {
    // The quick taps of the frame before are lifted now that a frame has seen them held.
    for (auto& lift : lifts_due_)
        if (eng::Button* b = lift.button.get()) {
            b->release();
            if (lift.clicks && takes_input(engine, *b)) b->click();
        }
    lifts_due_ = std::move(lifts_next_frame_);
    lifts_next_frame_.clear();
    pressed_this_frame_.clear();
    std::vector<eng::Touch> touches;
    // The arrow keys drag the look pad as a steady finger would.
    const eng::Vec2 arrows{static_cast<float>(look_keys_[1] - look_keys_[0]), static_cast<float>(look_keys_[2] - look_keys_[3])};
    eng::Vec2 pad_delta = arrows * (arrow_look_speed * std::max(0.0f, seconds));
    bool pad_held = arrows.x != 0 || arrows.y != 0;
    bool stick_by_finger = false;
    for (auto& [id, f] : fingers_) {
        f.touch.delta = f.moved;
        touches.push_back(f.touch);
        if (f.pad) {
            pad_delta = pad_delta + f.moved;
            pad_held = pad_held || !f.lifted;
        }
        if (!f.lifted && dynamic_cast<kits::Joystick*>(f.widget.get())) stick_by_finger = true;
    }
    engine.input().set_touches(std::move(touches));
    // Lifted fingers are reported once with their last phase; held ones go on as stationary.
    std::erase_if(fingers_, [](const auto& entry) { return entry.second.lifted; });
    for (auto& [id, f] : fingers_) {
        f.moved = {};
        f.touch.phase = eng::TouchPhase::Stationary;
    }

    if (auto* pad = engine.find_component<kits::TouchPad>()) {
        if (pad_held || pad_delta.length() > 0) {
            pad->set_axes(pad_delta.x, pad_delta.y);
            pad_dragging_ = true;
        } else if (pad_dragging_) {
            pad->release();
            pad_dragging_ = false;
        }
    }
    if (stick_by_finger) return;
    const float h = static_cast<float>(stick_keys_[1] - stick_keys_[0]);
    const float v = static_cast<float>(stick_keys_[2] - stick_keys_[3]);
    if (auto* stick = engine.find_component<kits::Joystick>()) {
        if (h != 0 || v != 0) {
            stick->set_axes(h, v);
            stick_by_keys_ = true;
        } else if (stick_by_keys_) {
            stick->release();
            stick_by_keys_ = false;
        }
    }
}

}  // namespace front
