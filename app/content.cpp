/*
 * Gets an engine ready to play from an assets folder. install_content registers the component
 * kinds first, then loads the content, then points the engine at the folder's scenes, and hands
 * back whatever problems the load found. assets_folder decides which folder a run uses.
 */
#include "app/content.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/register_components.h"
#include "engine/scene/content_loader.h"
#include "engine/scene/file_scenes.h"
#include "fps/register.h"
#include "game/register.h"
#include "kits/ads/register.h"
#include "kits/touch/register.h"

namespace app {

void register_all_components() {
    eng::register_engine_components();
    fps::register_fps_components();
    kits::register_touch_components();
    kits::register_ad_kit_components();
    game::register_game_components();
}

std::vector<std::string> install_content(eng::Engine& engine, const std::string& assets_dir) {
    register_all_components();
    auto problems = eng::load_content(engine, assets_dir);
    // Installed even when the load reported problems, so it is the caller who decides whether they
    // stop the run.
    engine.set_scene_source(std::make_shared<eng::FileSceneSource>(engine, scenes_dir(assets_dir)));
    return problems;
}

std::string scenes_dir(const std::string& assets_dir) { return assets_dir + "/scenes"; }

std::string assets_folder(const std::string& given) {
    if (!given.empty()) return given;
    std::error_code ec;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path installed = executable.parent_path() / SHOOTER_INSTALLED_ASSETS;
        // The folder counts only if settings.json is in it; otherwise, or when the link could not
        // be read, the path built in at compile time is used.
        if (std::filesystem::is_regular_file(installed / "settings.json", ec))
            return installed.lexically_normal().string();
    }
    return SHOOTER_ASSETS_DIR;
}

}  // namespace app
