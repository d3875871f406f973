#pragma once
// Scenes: where their content comes from, the work done ahead of a load, and the state of a
// background load.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Engine;
class Object;

// A scene that has been read and checked, ready to be built into the engine. Building must not fail
// for reasons prepare() could have found: a broken scene is refused before anything is replaced.
class PreparedScene {
public:
    virtual ~PreparedScene() = default;
    virtual void build(Engine& engine) = 0;
};

// Reports, from a worker thread, the fraction (0 to 1) of a scene's preparation that is done.
using PrepareProgress = std::function<void(float)>;

// Reads scenes by name. Returns nullptr with error set when the scene cannot be had.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual std::shared_ptr<PreparedScene> prepare(const std::string& scene_name, std::string& error) = 0;

    // A source that can read, check and prepare a scene on a worker thread while the game runs on says
    // so here; prepare_off_thread() then touches nothing live and logs nothing (every problem goes into
    // error, one per line). Other sources prepare background loads on the main thread, at the request.
    virtual bool prepares_off_thread() const { return false; }
    virtual std::shared_ptr<PreparedScene> prepare_off_thread(const std::string& scene_name, std::string& error,
                                                              const PrepareProgress& progress) {
        (void)progress;
        return prepare(scene_name, error);
    }
};

// Work an engine system does ahead of a background load, on a worker thread: it gets the new scene's
// objects as checked stand-ins (fields set, no lifecycle calls, not in the engine; read them, do not
// keep them), with the scene's file (data kept beside it can be read), and returns what to hand to the
// engine once the scene is built, on the main thread (or an empty function). It must not touch the
// engine. The navigation meshes are read from their bake or built this way.
using ScenePreparer = std::function<std::function<void(Engine&)>(const std::string& scene_file,
                                                                 const std::vector<const Object*>& objects)>;
// Adds a preparer for every engine; call while registering components, before any load starts.
void add_scene_preparer(ScenePreparer preparer);
const std::vector<ScenePreparer>& scene_preparers();

// A background load. Its progress is the fraction of the load's work done: it climbs to 0.9 while
// the scene is read, checked and prepared, only ever grows, and is 1 once the new scene has replaced
// the old ones, when done turns true. A load that fails (the scene is missing, unreadable or invalid)
// is logged with the scene's name and the reason, turns done with failed() set, and changes nothing.
class AsyncLoad {
public:
    float progress() const { return progress_; }
    bool done() const { return done_; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& scene_name() const { return scene_name_; }
    int build_index() const { return build_index_; }

    // Engine bookkeeping.
    std::string scene_name_;
    std::shared_ptr<PreparedScene> prepared_;
    std::string error_;
    double started_real_ = 0;
    float progress_ = 0;
    bool done_ = false;
    int build_index_ = -1;
};

}  // namespace eng
