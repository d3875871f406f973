#pragma once
// The game in a desktop window: the session started with the desktop's voice, run frame by frame through
// the front end until the window closes (or the frame, time or screenshot limit of the options is met).
#include "app/options.h"
#include "front/frontend.h"
#include "platform/engine/engine.h"

namespace app {

// Returns the process exit code; without a display it says so, naming --headless, and returns 1.
int run_desktop(const Options& options);

// The phone's back button: in a level the pause button (pausing or resuming); elsewhere the first
// active component with a "Back" operation (the menus' Back).
void press_back(eng::Engine& engine);
// The window lost its focus: a level being played pauses as its pause button would; nothing resumes.
void pause_on_focus_loss(eng::Engine& engine);
// The two above as the window's hooks.
front::FrontHooks desktop_hooks(eng::Engine& engine);

}  // namespace app
