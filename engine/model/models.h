#pragma once
// The models an engine draws, by asset name, and their poses. Models are read from
// <assets>/models/<name>.glb once per process (a scene loading in the background reads the models its
// looks name on its worker thread) and shared. Every frame, after the components' frame calls, each
// drawn look with a model is posed from its animator (or legacy animation, or the model's "Idle" clip)
// and every Attachment is moved to its node.
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/model/model.h"
#include "platform/engine/system.h"

namespace eng {

class Engine;
class Look;
class Animator;
class Object;

// Read models by file path, for every engine of the process; safe from any thread.
class ModelLibrary {
public:
    static ModelLibrary& global();
    struct Entry {
        std::shared_ptr<const Model> model;  // nullptr when the file could not be read
        std::string error;                   // why, naming the file
    };
    // Reads the file on its first request and keeps the outcome.
    Entry load(const std::string& path);
    // The model folders of the engines set up so far (for reading ahead of a background load).
    void add_folder(const std::string& folder);
    std::vector<std::string> folders() const;

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
    std::set<std::string> folders_;
};

// A look's pose: the model-space transform of every node and the matrices of the palette.
struct LookPose {
    std::shared_ptr<const Model> model;
    std::vector<Affine> globals;
    std::vector<Affine> palette;
    const Animator* sized_for = nullptr;  // the animator whose state lengths this model set
    const void* sized_data = nullptr;     // ... and for which controller
    bool animated = true;                 // false once a model without clips has its rest pose
};

class Models final : public System {
public:
    Models(Engine& engine, std::string folder);

    // The model <folder>/<name>.glb, or nullptr when it cannot be had (a name that is not a plain file
    // name, no such file, a file refused by the reader): said once per name as a warning that names
    // the file and the reason.
    std::shared_ptr<const Model> get(const std::string& name);
    const std::string& folder() const { return folder_; }

    // The pose of a look drawn with a model as of the last frame, or nullptr (no model, or not posed yet).
    const LookPose* pose(const Look& look) const;
    // Poses every drawn look with a model now (the frame does it; tests and the renderer's first frame too).
    void pose_all();

    void frame(float) override;
    void component_destroyed(Component& c) override;

private:
    void pose_look(const Look& look, LookPose& pose);
    void place_attachments();

    Engine& engine_;
    std::string folder_;
    std::set<std::string> reported_;
    std::unordered_map<const Look*, LookPose> poses_;
};

// The engine's models, or nullptr when its content has none (an engine built in code).
Models* models(const Engine& engine);
// Adds the engine's models from <assets_dir>/models; the content loader calls it.
void install_models(Engine& engine, const std::string& assets_dir);
// Reads the models the objects' looks name into the library (a background load's worker does it for
// the scene it prepares); touches no engine.
void read_models_ahead(const std::vector<const Object*>& objects);

}  // namespace eng
