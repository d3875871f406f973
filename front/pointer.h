#pragma once
// Input as on a phone. The left mouse button and SDL's touch fingers are fingers, any number at once (a
// thumb on the joystick, one on the look pad and one on Fire): pressed, moved and lifted they become the
// engine's touches and, on the interface, what a person's fingers do on the device. A finger lands on the
// topmost widget under it (canvas groups that do not block pointer input let it through). On a button
// that takes input (eng::input_refusal) it presses at once (the button's press handlers: fire while
// held), and lifting it releases the button and, inside it again, clicks it; a slider follows the finger;
// the touch joystick follows a finger that started on it. While the sandbox's test advertisement is up
// only its own button takes a finger. A finger that starts on no widget in the right half of the window
// drags the touch pad.
// Keys stand in for fingers: WASD hold the joystick, the arrow keys drag the look pad, and a button's
// own key (eng::Button::key) presses, releases and clicks it as a finger would, the topmost button
// with that key that takes input. Every key is also held in the engine's input by lower-case name
// ("space", "escape"); Escape also runs the back action (the phone's back button).
#include <SDL.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "front/canvas.h"
#include "platform/engine/engine.h"
#include "platform/engine/ui.h"

namespace front {

class PointerInput {
public:
    explicit PointerInput(std::function<void()> back) : back_(std::move(back)) {}

    // Takes the events that are input; returns whether it did.
    bool handle(eng::Engine& engine, const SDL_Event& event, const Canvas& canvas);
    // Hands this frame's touches, stick and pad to the engine; call once per frame of seconds before it
    // advances.
    void publish(eng::Engine& engine, float seconds);
    // Lifts every finger and key (the window lost its focus).
    void release_all(eng::Engine& engine);

    // Whether a finger or a key holds this widget down, for drawing it pressed.
    bool pressed(const eng::Component& widget) const;

    // How fast the arrow keys turn the view, in canvas pixels of look-pad drag per second.
    static constexpr float arrow_look_speed = 420;

private:
    struct Finger {
        eng::Touch touch;
        eng::Vec2 moved;  // canvas pixels since the last publish
        eng::Ref<eng::Component> widget;  // the button, slider or joystick it started on
        bool pad = false;
        bool lifted = false;
    };
    void press(eng::Engine& engine, int id, eng::Vec2 at);
    void move(eng::Engine& engine, int id, eng::Vec2 at);
    void lift(eng::Engine& engine, int id, eng::Vec2 at, bool canceled);
    int touch_id(SDL_FingerID finger);
    bool key(eng::Engine& engine, SDL_Keycode code, bool down, bool repeat);
    void press_button(eng::Button& b);
    // Releases (and, with clicks, clicks) a button a finger or key lets go of; a press of this same frame
    // is held through one frame first.
    void lift_button(eng::Engine& engine, eng::Button& b, bool clicks);
    // Another finger than id, or a key, holds widget down.
    bool held_by_another(int id, const eng::Component& widget) const;

    std::function<void()> back_;
    std::map<int, Finger> fingers_;
    std::map<SDL_FingerID, int> touch_ids_;
    int next_touch_id_ = 1;  // 0 is the mouse
    int stick_keys_[4] = {};  // left, right, up, down held
    int look_keys_[4] = {};   // the arrow keys: left, right, up, down held
    std::map<std::string, eng::Ref<eng::Button>> key_buttons_;  // buttons held down by their key
    struct Lift {
        eng::Ref<eng::Button> button;
        bool clicks = false;
    };
    std::vector<eng::Ref<eng::Button>> pressed_this_frame_;  // since the last publish
    std::vector<Lift> lifts_next_frame_;  // quick taps among this frame's events: held through this frame
    std::vector<Lift> lifts_due_;         // and lifted at the next publish
    bool stick_by_keys_ = false;
    bool pad_dragging_ = false;
};

}  // namespace front
