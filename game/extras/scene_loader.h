#pragma once
// Loads a scene by name, for buttons: LoadScene() loads sceneName, LoadSceneNamed(name) the one given.
#include <string>

#include "platform/engine/all.h"

namespace game {

class SceneLoader : public eng::Component {
public:
    std::string sceneName;

    void LoadScene();
    void LoadSceneNamed(std::string name);

    static void describe(eng::TypeBuilder<SceneLoader>& t);
};

}  // namespace game
