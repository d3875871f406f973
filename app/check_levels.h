#pragma once
// The level-design part of the content check: mistakes a scene file can hold that would only show in
// play. Each level of a scene built into an engine of its own is switched on in turn:
// a level without a player start on the navigation mesh, enemies and waypoints off the mesh or out of
// reach of the player start, a level list that disagrees with the mission's levels, a supply drop without
// its drop point, a tag the components look for that no object carries, and trigger components without
// a trigger collider. Each problem names the file and the object's path.
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace app {

// Problems of the scene file built into built (which it switches level parts of on and off).
std::vector<std::string> find_level_problems(eng::Engine& built, const std::string& file);

}  // namespace app
