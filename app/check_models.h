#pragma once
// The model part of the content check (docs/models.md): every file of assets/models reads; a person's
// skeleton has every joint the clips move; the families of models have the clips the game plays; and
// in a built scene every look's model exists and has the clips its animator's states show. Each
// problem names the file, and in a scene the object's path.
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace app {

std::vector<std::string> find_model_problems(const std::string& assets_dir);
std::vector<std::string> find_scene_model_problems(const eng::Engine& built, const std::string& assets_dir,
                                                   const std::string& file);

}  // namespace app
