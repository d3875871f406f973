#include "game/shared/scene_table.h"

#include <string>

#include "platform/engine/engine.h"

namespace game::scene_table {

namespace {
// Whether scene is loaded by its position: a bare position always (the engine refuses a bad one), a
// named scene when the build list holds it there; a list that moved it is a content fault, said here.
bool at_its_position(eng::Engine& engine, BuildScene scene) {
    if (!scene.name) return true;
    if (scene.position < 0) return false;
    const auto& list = engine.build_list();
    const auto at = static_cast<std::size_t>(scene.position);
    if (at < list.size() && list[at] == scene.name) return true;
    engine.log().warn("scene table", "",
                      "build position " + std::to_string(scene.position) + " holds " +
                          (at < list.size() ? "\"" + list[at] + "\"" : std::string("nothing")) + ", not \"" +
                          scene.name + "\"; loading \"" + scene.name + "\" by name");
    return false;
}
}  // namespace

bool load(eng::Engine& engine, BuildScene scene) {
    return at_its_position(engine, scene) ? engine.load_scene(scene.position) : engine.load_scene(scene.name);
}

std::shared_ptr<const eng::AsyncLoad> load_async(eng::Engine& engine, BuildScene scene) {
    return at_its_position(engine, scene) ? engine.load_scene_async(scene.position)
                                          : engine.load_scene_async(scene.name);
}

}  // namespace game::scene_table
