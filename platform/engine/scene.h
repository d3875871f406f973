#pragma once
// Scenes: where their content comes from, and the state of a background load.
#include <memory>
#include <string>

namespace eng {

class Engine;

// A scene that has been read and checked, ready to be built into the engine. Building must not fail
// for reasons prepare() could have found: a broken scene is refused before anything is replaced.
class PreparedScene {
public:
    virtual ~PreparedScene() = default;
    virtual void build(Engine& engine) = 0;
};

// Reads scenes by name. Returns nullptr with error set when the scene cannot be had.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual std::shared_ptr<PreparedScene> prepare(const std::string& scene_name, std::string& error) = 0;
};

// A background load: progress climbs to 0.9 while loading and is 1 once the new scene has replaced the
// old ones, when done turns true.
class AsyncLoad {
public:
    float progress() const { return progress_; }
    bool done() const { return done_; }
    const std::string& scene_name() const { return scene_name_; }

    // Engine bookkeeping.
    std::string scene_name_;
    std::shared_ptr<PreparedScene> prepared_;
    double started_real_ = 0;
    float progress_ = 0;
    bool done_ = false;
    int build_index_ = -1;
};

}  // namespace eng
