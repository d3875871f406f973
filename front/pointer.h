#pragma once
// Input as on a phone. The left mouse button and SDL's touch fingers are fingers: pressed, moved and
// lifted they become the engine's touches and, on the interface, the same clicks and drags a person makes
// on the device: the finger lands on the topmost widget under it (canvas groups that do not block pointer
// input let it through), and a press on a button that takes input (eng::input_refusal) clicks it when the
// finger lifts inside it again; a slider follows the finger; the touch joystick follows a finger that started on it.
// While the sandbox's test advertisement is up only its own button takes a finger. A finger that starts
// on no widget in the right half of the window drags the touch pad. WASD and the arrow keys hold the
// joystick; other keys are held in the engine's input by lower-case name ("space", "escape"); Escape also
// runs the back action (the phone's back button).
#include <SDL.h>

#include <functional>
#include <map>

#include "front/canvas.h"
#include "platform/engine/engine.h"

namespace front {

class PointerInput {
public:
    explicit PointerInput(std::function<void()> back) : back_(std::move(back)) {}

    // Takes the events that are input; returns whether it did.
    bool handle(eng::Engine& engine, const SDL_Event& event, const Canvas& canvas);
    // Hands this frame's touches, stick and pad to the engine; call once per frame before it advances.
    void publish(eng::Engine& engine);
    // Lifts every finger and key (the window lost its focus).
    void release_all(eng::Engine& engine);

    // The widget a finger holds down, for drawing it pressed.
    const eng::Component* pressed() const;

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

    std::function<void()> back_;
    std::map<int, Finger> fingers_;
    std::map<SDL_FingerID, int> touch_ids_;
    int next_touch_id_ = 1;  // 0 is the mouse
    int stick_keys_[4] = {};  // left, right, up, down held
    bool stick_by_keys_ = false;
    bool pad_dragging_ = false;
};

}  // namespace front
