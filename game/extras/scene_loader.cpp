#include "game/extras/scene_loader.h"

namespace game {

void SceneLoader::describe(eng::TypeBuilder<SceneLoader>& t) {
    t.name("SceneLoader");
    t.field("sceneName", &SceneLoader::sceneName);
    t.op("LoadScene", &SceneLoader::LoadScene);
    t.op("LoadSceneNamed", &SceneLoader::LoadSceneNamed);
}

void SceneLoader::LoadScene() { LoadSceneNamed(sceneName); }

// Only scenes of the build list load (the engine refuses and logs any other name).
void SceneLoader::LoadSceneNamed(std::string name) {
    if (name.empty()) {
        warn("no scene name; nothing loaded");
        return;
    }
    engine().load_scene(name);
}

}  // namespace game
