#pragma once
// User-interface widgets: texts, images, canvas groups, buttons and sliders. They are models: the
// headless engine and the tests drive them directly; the desktop front end draws them at their "rect"
// and turns pointer input into click() and set_value().
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/binding.h"
#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/math.h"
#include "platform/engine/value.h"

namespace eng {

// A picture as widgets refer to it: its asset name and its size in pixels. A picture made while the
// game runs (a download) also carries its pixels, which the front end draws instead of the asset.
struct Sprite {
    std::string name;
    float width = 0;
    float height = 0;
    // Where the picture is pinned, as fractions of its size from the bottom left.
    Vec2 pivot{0.5f, 0.5f};
    // A frame drawn in nine pieces: this many pixels of the picture at each edge keep their size and
    // only the middle stretches (0: the whole picture stretches).
    float border = 0;
    // RGBA, 8 bits per channel, rows from the top: width × height × 4 bytes; empty for an asset.
    std::shared_ptr<const std::vector<std::uint8_t>> pixels;

    // From {"width": w, "height": h, "border": b}; all optional, non-negative, the border at most half
    // of each side. nullptr with error for bad data.
    static std::shared_ptr<const Sprite> parse(const std::string& name, const Value& v, std::string& error);
    static void describe(RecordBuilder<Sprite>& r) {
        r.field("width", &Sprite::width);
        r.field("height", &Sprite::height);
        r.field("border", &Sprite::border);
    }
};

// Where a widget sits on screen, in pixels, origin bottom left (as touches are reported).
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;

    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }

    static void describe(RecordBuilder<ScreenRect>& r) {
        r.field("x", &ScreenRect::x);
        r.field("y", &ScreenRect::y);
        r.field("width", &ScreenRect::width);
        r.field("height", &ScreenRect::height);
    }
};

class Text : public Component {
public:
    std::string text;
    float font_size = 14;
    Color color{0, 0, 0, 1};
    ScreenRect rect;

    static void describe(TypeBuilder<Text>& t);
};

class Image : public Component {
public:
    Color color;  // tint; white shows the picture as it is
    std::shared_ptr<const Sprite> sprite;
    // Shown instead of sprite while set (toggle icons swap pictures this way).
    std::shared_ptr<const Sprite> override_sprite;
    ScreenRect rect;

    // How much of the picture is drawn, 0 to 1 (health and progress bars).
    float fill_amount() const { return clamp01(fill_amount_); }
    // Clamped to 0..1; NaN is logged and ignored.
    void set_fill_amount(float amount);
    const Sprite* shown_sprite() const { return override_sprite ? override_sprite.get() : sprite.get(); }

    static void describe(TypeBuilder<Image>& t);

private:
    float fill_amount_ = 1;
};

// Fades and locks a whole panel: its alpha multiplies into every widget below it, and a group that is
// not interactable (or does not block pointer input) switches that off for every widget below it.
class CanvasGroup : public Component {
public:
    bool interactable = true;
    bool blocks_raycasts = true;

    float alpha() const { return clamp01(alpha_); }
    // Clamped to 0..1; NaN is logged and ignored.
    void set_alpha(float a);

    static void describe(TypeBuilder<CanvasGroup>& t);

private:
    float alpha_ = 1;
};

// Every canvas group on object and above it lets input through: interactable and blocking pointer input.
// Disabled groups do not count.
bool groups_allow_input(const Object& object);
// Why a widget would not take a person's touch ("its object is not active", "it is disabled", "it is not
// interactable", "a canvas group above it does not let input through"), or "" when it would. The
// automation driver and the desktop front end both judge pointer input by this.
std::string input_refusal(const Component& widget, bool interactable);
// The product of the alphas of the enabled canvas groups on object and above it.
float group_alpha(const Object& object);

class Button : public Component {
public:
    bool interactable = true;
    // Scene-wired calls of the click, run before the listeners added in code.
    std::vector<Binding> on_click;
    // Scene-wired calls of the finger going down on the button and coming up again: what hold buttons
    // (fire while held) bind. A press is refused like a click; the release of a press always runs, even
    // when the button stopped taking input meanwhile, so a hold cannot stick.
    std::vector<Binding> on_press;
    std::vector<Binding> on_release;
    ScreenRect rect;
    // The keyboard key that stands in for a finger on the button on the desktop (a lower-case key name:
    // "f", "space", "return"); empty for none. Going down it presses, coming up it releases and clicks.
    std::string key;

    // Active in the hierarchy, enabled, interactable, and every canvas group above lets input through.
    bool accepts_clicks() const;
    // Runs the bindings and then the listeners if accepts_clicks(); returns whether it did.
    bool click();
    // Runs on_press if accepts_clicks() and the button is not already held; returns whether it did.
    bool press();
    // Runs on_release if the button is held; returns whether it did.
    bool release();
    bool held() const { return held_; }
    void add_click_listener(std::function<void()> listener);
    // Drops every click handler, the scene-wired bindings included, so a panel that rewires its
    // button owns the click alone.
    void remove_all_click_listeners();
    std::size_t click_listener_count() const { return listeners_.size() + on_click.size(); }

    static void describe(TypeBuilder<Button>& t);

private:
    std::vector<std::function<void()>> listeners_;
    bool clicking_ = false;
    bool held_ = false;
};

class Slider : public Component {
public:
    bool interactable = true;
    // Scene-wired calls of a change: dynamic bindings receive the new value.
    std::vector<Binding> on_value_changed;
    ScreenRect rect;

    float min_value() const { return min_; }
    float max_value() const { return max_ < min_ ? min_ : max_; }
    bool whole_numbers() const { return whole_numbers_; }
    // Always within [min_value, max_value], rounded when whole_numbers is set.
    float value() const { return fit(value_); }
    // The value from 0 at min_value to 1 at max_value (0 for an empty range).
    float normalized_value() const;

    // Clamps (and rounds) and, when that changes the value, runs the bindings and listeners with it.
    // NaN is logged and ignored.
    void set_value(float v);
    void set_value_without_notify(float v);
    void set_normalized_value(float t);
    // Changing the range or rounding keeps the value inside it, notifying if the value moves.
    void set_range(float min_value, float max_value);
    void set_whole_numbers(bool on);

    void add_value_listener(std::function<void(float)> listener);

    static void describe(TypeBuilder<Slider>& t);

private:
    float fit(float v) const;
    void notify(float v);

    float min_ = 0;
    float max_ = 1;
    float value_ = 0;
    bool whole_numbers_ = false;
    std::vector<std::function<void(float)>> listeners_;
};

// Registers Text, Image, CanvasGroup, Button and Slider.
void register_ui_components();

}  // namespace eng
