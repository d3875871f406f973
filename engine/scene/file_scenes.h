#pragma once
// Scenes read from files <scenes_dir>/<name>.json. A scene is read and every field value checked when
// its load is requested; a broken scene is refused with one logged message per problem, and the
// scene that is running carries on.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/scene.h"

namespace eng {

class Engine;
class Object;
struct Tree;

class FileSceneSource final : public SceneSource {
public:
    FileSceneSource(Engine& engine, std::string scenes_dir) : engine_(engine), dir_(std::move(scenes_dir)) {}
    std::shared_ptr<PreparedScene> prepare(const std::string& scene_name, std::string& error) override;
    // Reads, parses and checks on the calling thread and runs the engine's scene preparers on the
    // checked stand-ins; the scene's build then hands their results to the engine.
    bool prepares_off_thread() const override { return true; }
    std::shared_ptr<PreparedScene> prepare_off_thread(const std::string& scene_name, std::string& error,
                                                      const PrepareProgress& progress) override;
    std::string file_of(const std::string& scene_name) const { return dir_ + "/" + scene_name + ".json"; }

private:
    // The checked tree of each scene file read so far, with the text it was read from: a scene loaded
    // again (the menu after every level, a level replayed) is not parsed, read and checked again while
    // its file and the asset store are unchanged.
    struct ReadScene {
        std::string text;
        std::uint64_t assets_revision = 0;
        std::shared_ptr<const Tree> tree;
    };
    std::shared_ptr<const Tree> known_tree(const std::string& file, const std::string& text) const;
    void remember(const std::string& file, const std::string& text, std::shared_ptr<const Tree> tree);

    Engine& engine_;
    std::string dir_;
    mutable std::mutex mutex_;  // the main thread and a loading worker both read scenes
    std::map<std::string, ReadScene> read_;
};

// Reads and checks scene text against the engine's registry and asset store; file names it in
// messages. nullptr, with problems added, when anything is wrong.
std::shared_ptr<PreparedScene> prepare_scene(Engine& engine, const std::string& file, std::string_view text,
                                             std::vector<std::string>& problems);
std::shared_ptr<PreparedScene> prepare_scene_file(Engine& engine, const std::string& file,
                                                  std::vector<std::string>& problems);
// Reads and checks a scene file and shows inspect its objects as checked stand-ins, as scene preparers
// see them. False, with problems added, when the file cannot be read or is broken.
bool inspect_scene_file(Engine& engine, const std::string& file,
                        const std::function<void(const std::vector<const Object*>&)>& inspect,
                        std::vector<std::string>& problems);

}  // namespace eng
