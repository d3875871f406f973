/*
 * Prepares an engine for the game's content: registers the component kinds, loads the assets
 * folder and installs the source that scenes are read from.
 */
#include "app/content.h"

#include <memory>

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
    // Registration comes before loading, so that content can refer to any component kind. The
    // scene source is installed even when problems were found; the caller decides what they mean.
    register_all_components();
    auto problems = eng::load_content(engine, assets_dir);
    engine.set_scene_source(std::make_shared<eng::FileSceneSource>(engine, scenes_dir(assets_dir)));
    return problems;
}

std::string scenes_dir(const std::string& assets_dir) { return assets_dir + "/scenes"; }

}  // namespace app
