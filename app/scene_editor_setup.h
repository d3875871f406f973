#pragma once
// What the window's scene editor (front/scene_editor.h) needs of the game that the front end does not know:
// the content check a saved scene must pass, the navigation bake made afresh for it, and the game's
// own view, the enemies' states and sight.
#include <string>

#include "front/scene_editor.h"

namespace app {

// For the game's content in assets_dir.
front::SceneEditorOptions scene_editor_options(const std::string& assets_dir);

// The enemies' view: over each living enemy its state (idle, patrolling, alerted, firing, frozen) and
// the ray its shots take to the player, green while it reaches the player, red up to what blocks it.
void draw_enemies(eng::Engine& engine, std::vector<front::WorldLabel>& labels);

}  // namespace app
