#pragma once
// Where terrains' heights come from: <assets>/terrain/<name>.terrain, read once per process and shared
// (a scene loading in the background reads them on its worker thread, for its navigation).
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/engine/terrain.h"

namespace eng {

// Read height fields by name, from the terrain folder of the content loaded last; safe from any thread.
class TerrainLibrary {
public:
    static TerrainLibrary& global();
    struct Entry {
        std::shared_ptr<const HeightField> field;  // nullptr when the file could not be used
        std::string error;                         // why, naming the file
    };
    // Reads <folder>/<name>.terrain on its first request and keeps the outcome; a name that is not a
    // plain file name is refused unread.
    Entry load(const std::string& name);
    void set_folder(const std::string& folder);
    std::string path_of(const std::string& name) const;

private:
    mutable std::mutex mutex_;
    std::string folder_;
    std::unordered_map<std::string, Entry> entries_;  // by path
};

// Terrains read from <assets_dir>/terrain; the content loader calls it.
void install_terrains(const std::string& assets_dir);

}  // namespace eng
