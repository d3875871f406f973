#pragma once
// The terrain part of the content check (docs/terrain.md): in a built scene every Terrain's heights
// file exists and reads, and its grid fits its size. Each problem names the scene file, the object's
// path and the terrain file.
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace app {

std::vector<std::string> find_scene_terrain_problems(const eng::Engine& built, const std::string& assets_dir,
                                                     const std::string& file);

}  // namespace app
