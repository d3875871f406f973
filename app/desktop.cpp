#include "app/desktop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <filesystem>
#include <iostream>

#include "app/scene_editor_setup.h"
#include "app/pilot.h"
#include "app/content.h"
#include "app/session.h"
#include "engine/prefs/store_location.h"
#include "game/menus/ui_manager.h"
#include "game/mission/game_manager.h"
#include "game/mission/gameplay_controller.h"
#include "platform/engine/component_type.h"

namespace app {

namespace {
game::GameplayController* level_controller(eng::Engine& engine) {
    return engine.find_component<game::GameplayController>();
}
// With no GameManager the level counts as in play, so pausing still works in a scene that lacks
// one.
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
    // A pop-up over the menu goes first, as a phone's back button closes what is on top.
    if (auto* menu = engine.find_component<game::UIManager>()) {
        auto up = [](const eng::Ref<eng::Object>& o) { return o && o->active_in_hierarchy(); };
        if (up(menu->exitPanel)) return menu->exitPanel_Off();
        if (up(menu->settingsPanel)) return menu->settingsPanel_Off();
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

// The hooks keep a reference to engine, so they may only be called while it lives.
front::FrontHooks desktop_hooks(eng::Engine& engine) {
    return {[&engine] { press_back(engine); }, [&engine] { pause_on_focus_loss(engine); }};
}

namespace {

// A session in the window, one frame at a time: the desktop runs the frames in a loop, the browser has
// its main loop call them (its main thread must never wait).
class WindowRun {
public:
    WindowRun(const Options& options, std::unique_ptr<front::Frontend> window, std::unique_ptr<Session> session)
        : options_(options), window_(std::move(window)), session_(std::move(session)), e_(session_->engine()) {
        window_->set_hooks(desktop_hooks(e_));
        // Screenshots go beside the saved progress, in the user's data folder.
        window_->set_screenshot_dir(
            (std::filesystem::path(eng::default_prefs_path(session_->settings().product_name)).parent_path() / "screenshots")
                .string());
        if (options.frames) frames_ = *options.frames;
        else if (!options.screenshot.empty()) frames_ = 1;
        until_ = options.seconds ? *options.seconds : -1;
        // --autoplay in the window: the whole game (or the --level asked for) played through its buttons, on
        // the real-time clock. --level alone: the pilot takes the player to that level and leaves it to them.
        if (options.autoplay || options.level) pilot_ = std::make_unique<Pilot>(e_, options.level, options.autoplay);
    }

    // One frame; false once the run is over (then finish() gives the exit code).
    bool step() {
        if (frames_ >= 0 && ran_ >= frames_) return false;
        const bool last = frames_ >= 0 && ran_ + 1 == frames_;
        if (pilot_ && !pilot_->error().empty()) {
            std::cerr << "game: " << pilot_->error() << '\n';
            failed_ = true;
            return false;
        }
        if (pilot_ && options_.autoplay && pilot_->finished()) return false;
        if (pilot_) pilot_->act();
        const bool keep = window_->frame(e_, -1, last && !options_.screenshot.empty() ? &capture_ : nullptr);
        ++ran_;
        return keep && !(until_ >= 0 && e_.real_time() >= until_);
    }

    int finish() {
        if (failed_) return 2;
        if (!options_.screenshot.empty()) {
            std::string error;
            if (capture_.rgba.empty()) {
                std::cerr << "game: the window closed before the screenshot frame\n";
                return 1;
            }
            if (!front::save_png(capture_, options_.screenshot, error)) {
                std::cerr << "game: screenshot: " << error << '\n';
                return 1;
            }
            std::cout << "screenshot saved to " << options_.screenshot << '\n';
        }
        std::cout << "desktop run: " << ran_ << " frames, " << e_.real_time() << " s, scene \"" << e_.scene_name()
                  << "\"\n";
        if (pilot_ && options_.autoplay) {
            pilot_->print_summary(std::cout);
            return pilot_->complete() ? 0 : 1;
        }
        return 0;
    }

private:
    Options options_;
    std::unique_ptr<front::Frontend> window_;
    std::unique_ptr<Session> session_;
    eng::Engine& e_;
    std::unique_ptr<Pilot> pilot_;
    long long frames_ = -1;
    double until_ = -1;
    long long ran_ = 0;
    bool failed_ = false;
    front::Capture capture_;
};

}  // namespace

int run_desktop(const Options& options) {
    front::FrontOptions fo;
    fo.width = options.width;
    fo.height = options.height;
    fo.fullscreen = options.fullscreen;
    fo.assets_dir = assets_folder(options.assets_dir);
#ifdef SHOOTER_FONT
    fo.font_path = SHOOTER_FONT;  // the browser build's font, packed with its assets
#endif
    fo.scene_editor = scene_editor_options(fo.assets_dir);
    const eng::LogLevel at_least = options.log_level;
    fo.warn = [at_least](const std::string& message) { print_log({eng::LogLevel::Warning, message}, at_least); };
    std::string error;
    auto window = front::Frontend::open(fo, error);
    if (!window) {
        std::cerr << "game: " << error << '\n';
        return 2;
    }
    print_log({eng::LogLevel::Info, "front: " + window->gl_description()}, options.log_level);
    front::Frontend& frontend = *window;
    auto session = Session::start(options, error, [&frontend](eng::Engine& e) { frontend.install(e); });
    if (!session) {
        std::cerr << "game: " << error << '\n';
        return 2;
    }
    auto run = std::make_unique<WindowRun>(options, std::move(window), std::move(session));
#ifdef __EMSCRIPTEN__
    // The browser calls a frame at each of its display's refreshes; the run lives as long as the page.
    emscripten_set_main_loop_arg(
        [](void* arg) {
            auto* run = static_cast<WindowRun*>(arg);
            if (run->step()) return;
            emscripten_cancel_main_loop();
            const int code = run->finish();
            delete run;
            std::cout.flush();
            emscripten_force_exit(code);
        },
        run.release(), 0, true);
    return 0;  // not reached: the loop above never returns
#else
    while (run->step()) {
    }
    return run->finish();
#endif
}

}  // namespace app
