#pragma once
// The controls overlay: what each key and finger does, over the game. F1 or H shows and hides it; it
// also shows by itself the first time a level (a scene with the player's input) is on screen, and
// remembers that in the preference store ("ControlsShown"). While it is up it takes the input: a key
// or a click puts it away and goes no further. Besides the fixed controls it lists the keys of the
// scene's own buttons, by their labels, hidden buttons too (the grenade before grenades are owned).
#include <SDL.h>

#include <string>
#include <utility>
#include <vector>

#include "front/canvas.h"
#include "platform/engine/engine.h"
#include "platform/player_package.h"

struct ImFont;
struct ImDrawList;

namespace front {

class ControlsOverlay {
public:
    // Takes the event when it concerns the overlay (F1, H, and every key or click while it is up);
    // returns whether it did.
    bool handle(const SDL_Event& event);
    // Once a frame: the first level on screen shows it.
    void update(eng::Engine& engine);
    void draw(const eng::Engine& engine, const Canvas& canvas, ImFont* font, ImDrawList& list) const;

    bool visible() const { return visible_; }
    void set_visible(bool on) { visible_ = on; }
    // The rows shown for engine's scene: a key (as the player reads it) and what it does.
    static std::vector<std::pair<std::string, std::string>> rows(const eng::Engine& engine);

private:
    bool visible_ = false;
    eng::Ref<fps::PlayerInputControls> level_;  // the level on screen, once seen
    bool watching_level_ = false;
    std::size_t objects_seen_ = static_cast<std::size_t>(-1);
};

}  // namespace front
