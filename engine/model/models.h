#pragma once
// Where the engine's models come from: read from <assets>/models/<name>.glb once per process (a scene
// loading in the background reads the models its looks name on its worker thread) and shared.
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/model.h"

namespace eng {

class Engine;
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

// Adds the engine's models from <assets_dir>/models; the content loader calls it.
void install_models(Engine& engine, const std::string& assets_dir);
// Reads the models the objects' looks name into the library (a background load's worker does it for
// the scene it prepares); touches no engine.
void read_models_ahead(const std::vector<const Object*>& objects);

}  // namespace eng
