#pragma once
// The level-design part of the content check: mistakes a scene file can hold that would only show in
// play. A scene is loaded into a throwaway engine and each of its levels is switched on in turn:
// a level without a player start on the navigation mesh, enemies and waypoints off the mesh or out of
// reach of the player start, a level list that disagrees with the mission's levels, a supply drop without
// its drop point, a tag the components look for that no object carries, and trigger components without
// a trigger collider. Each problem names the file and the object's path.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/scene.h"

namespace app {

// Problems of one prepared scene; assets_dir is where its templates and assets come from.
std::vector<std::string> find_level_problems(const std::string& assets_dir, const std::string& file,
                                             const std::shared_ptr<eng::PreparedScene>& scene);

}  // namespace app
