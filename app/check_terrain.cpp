#include "app/check_terrain.h"

#include "engine/terrain/terrain_reader.h"
#include "platform/engine/terrain.h"

namespace app {

std::vector<std::string> find_scene_terrain_problems(const eng::Engine& built, const std::string& assets_dir,
                                                     const std::string& file) {
    std::vector<std::string> problems;
    for (const eng::Object* o : built.objects())
        for (const eng::Terrain* t : o->get_components<eng::Terrain>()) {
            const std::string where = file + ": Terrain on \"" + o->path() + "\": ";
            if (t->heights.empty()) continue;  // flat ground, as documented
            if (t->heights.find_first_of("/\\") != std::string::npos || t->heights.front() == '.') {
                problems.push_back(where + "\"" + t->heights + "\" is not a plain terrain name");
                continue;
            }
            // Read afresh rather than from the game's cache: the file may have been made again since.
            std::string error;
            auto field = eng::read_terrain_file(assets_dir + "/terrain/" + t->heights + ".terrain", error);
            if (!field) {
                problems.push_back(where + error);
                continue;
            }
            // A grid much coarser or finer than a point every few metres is most likely the wrong file.
            const float dx = t->size.x / static_cast<float>(field->columns - 1),
                        dz = t->size.y / static_cast<float>(field->rows - 1);
            if (dx > 8 * dz || dz > 8 * dx)
                problems.push_back(where + "its grid of " + std::to_string(field->columns) + " x " +
                                   std::to_string(field->rows) + " points stretches over " + std::to_string(t->size.x) +
                                   " x " + std::to_string(t->size.y) + " m eight times more one way than the other");
        }
    return problems;
}

}  // namespace app
