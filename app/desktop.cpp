#include "app/desktop.h"

#include <filesystem>
#include <iostream>

#include "app/pilot.h"
#include "app/content.h"
#include "app/session.h"
#include "engine/prefs/store_location.h"
#include "game/mission/game_manager.h"
#include "game/mission/gameplay_controller.h"
#include "platform/engine/component_type.h"

namespace app {

namespace {
game::GameplayController* level_controller(eng::Engine& engine) {
    return engine.find_component<game::GameplayController>();
}
bool level_in_play() {
    const game::GameManager* manager = game::GameManager::instance.get();
    return !manager || manager->gameState == game::GameState::Gameplay || manager->gameState == game::GameState::Paused;
}
}  // namespace

void press_back(eng::Engine& engine) {
    if (auto* level = level_controller(engine)) {
        if (level_in_play()) level->GamePause();
        return;
    }
    for (eng::Object* o : engine.objects()) {
        if (!o->active_in_hierarchy() || o->destroying()) continue;
        for (auto& c : o->components())
            if (c->enabled() && c->type() && c->type()->operation("Back")) {
                c->call("Back", {});
                return;
            }
    }
}

void pause_on_focus_loss(eng::Engine& engine) {
    auto* level = level_controller(engine);
    // The pause button stops the game clock; a clock already stopped means the level is paused already.
    if (level && engine.time_scale() > 0 && level_in_play()) level->GamePause();
}

front::FrontHooks desktop_hooks(eng::Engine& engine) {
    return {[&engine] { press_back(engine); }, [&engine] { pause_on_focus_loss(engine); }};
}

int run_desktop(const Options& options) {
    front::FrontOptions fo;
    fo.width = options.width;
    fo.height = options.height;
    fo.fullscreen = options.fullscreen;
    fo.assets_dir = assets_folder(options.assets_dir);
#ifdef SHOOTER_FONT
    fo.font_path = SHOOTER_FONT;  // the browser build's font, packed with its assets
#endif
    std::string error;
    auto window = front::Frontend::open(fo, error);
    if (!window) {
        std::cerr << "game: " << error << '\n';
        return 2;
    }
    std::cerr << "front: " << window->gl_description() << '\n';
    auto session = Session::start(options, error, [&](eng::Engine& e) { window->install(e); });
    if (!session) {
        std::cerr << "game: " << error << '\n';
        return 2;
    }
    eng::Engine& e = session->engine();
    window->set_hooks(desktop_hooks(e));
    // Screenshots go beside the saved progress, in the user's data folder.
    window->set_screenshot_dir(
        (std::filesystem::path(eng::default_prefs_path(session->settings().product_name)).parent_path() / "screenshots").string());

    long long frames = -1;
    if (options.frames) frames = *options.frames;
    else if (!options.screenshot.empty()) frames = 1;
    const double until = options.seconds ? *options.seconds : -1;
    front::Capture capture;
    // --autoplay in the window: the whole game (or the --level asked for) played through its buttons, on
    // the real-time clock. --level alone: the pilot takes the player to that level and leaves it to them.
    std::unique_ptr<Pilot> pilot =
        options.autoplay || options.level ? std::make_unique<Pilot>(e, options.level, options.autoplay) : nullptr;
    long long ran = 0;
    while (frames < 0 || ran < frames) {
        const bool last = frames >= 0 && ran + 1 == frames;
        if (pilot && !pilot->error().empty()) {
            std::cerr << "game: " << pilot->error() << '\n';
            return 2;
        }
        if (pilot && options.autoplay && pilot->finished()) break;
        if (pilot) pilot->act();
        const bool keep = window->frame(e, -1, last && !options.screenshot.empty() ? &capture : nullptr);
        ++ran;
        if (!keep || (until >= 0 && e.real_time() >= until)) break;
    }
    if (!options.screenshot.empty()) {
        if (capture.rgba.empty()) {
            std::cerr << "game: the window closed before the screenshot frame\n";
            return 1;
        }
        if (!front::save_png(capture, options.screenshot, error)) {
            std::cerr << "game: screenshot: " << error << '\n';
            return 1;
        }
        std::cout << "screenshot saved to " << options.screenshot << '\n';
    }
    std::cout << "desktop run: " << ran << " frames, " << e.real_time() << " s, scene \"" << e.scene_name()
              << "\"\n";
    if (pilot && options.autoplay) {
        pilot->print_summary(std::cout);
        return pilot->complete() ? 0 : 1;
    }
    return 0;
}

}  // namespace app
