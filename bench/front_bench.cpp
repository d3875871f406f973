// The desktop front end's frame at 1280 x 720: the shipped level scene's first and busiest (ninth) level with
// every enemy alerted, and the shipped
// main menu. One iteration is one whole frame (events, the engine, sound, world and interface
// drawing, presenting) with vsync off. Needs a display; under Mesa's software renderer run it as
//   xvfb-run -a -s "-screen 0 1280x720x24" env LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy build/release/bench/bench_front_bench
// Counters: draw_calls (the world, batched: one call per primitive, picture and blending), ui_draw_calls
// (Dear ImGui's, one per clip rect and picture) and instances per frame.
// BM_LevelFrameInspector is the busiest level's frame with the inspector (F2) hidden (0), shown with
// the guard picked (1), and shown with every debug view on (2): what the inspector costs a frame.
//   target: 30 frames a second (33 ms) for the level and 60 (16.7 ms) for an interface scene under software rendering
#include <benchmark/benchmark.h>

#include "app/desktop.h"
#include "app/inspector_setup.h"
#include "app/session.h"
#include "front/frontend.h"
#include "platform/engine/all.h"

namespace {

std::unique_ptr<front::Frontend> open_window(const std::string& assets) {
    front::FrontOptions o;
    o.inspector = app::inspector_options(assets);
    o.assets_dir = assets;
    o.vsync = false;
    o.open_urls = false;
    o.warn = [](const std::string&) {};
    std::string error;
    return front::Frontend::open(o, error);
}

// A game session on scene, drawn into window; nothing (with the benchmark skipped) when it cannot start.
std::unique_ptr<app::Session> start_drawn(benchmark::State& state, front::Frontend& window, const char* scene) {
    app::Options options;
    options.scene = scene;
    options.prefs_path = ":memory:";
    std::string error;
    auto session = app::Session::start(options, error, [&](eng::Engine& e) { window.install(e); });
    if (!session) state.SkipWithError(error.c_str());
    return session;
}

void BM_LevelFrameAllAlerted(benchmark::State& state) {
    auto window = open_window(std::string(SHOOTER_ASSETS_DIR));
    if (!window) {
        state.SkipWithError("no display");
        return;
    }
    auto session = start_drawn(state, *window, "RuinsGame");
    if (!session) return;
    eng::Engine& e = session->engine();
    // The mission's level of this argument, loaded again with that level selected.
    e.prefs().set_int("SelectedLevel", static_cast<int>(state.range(0)));
    e.load_scene("RuinsGame");
    for (int i = 0; i < 3; ++i) window->frame(e, 1.0f / 60);
    if (auto* close = e.find("Canvas/Objective/Close"))
        if (auto* b = close->get_component<eng::Button>()) b->click();
    int alerted = 0;
    for (eng::Object* soldier : e.find_all_with_tag("enemy_soldier"))
        alerted += soldier->send("setAlert");
    for (int i = 0; i < 10; ++i) window->frame(e, 1.0f / 60);
    for (auto _ : state) window->frame(e, 1.0f / 60);
    state.counters["draw_calls"] = window->draw_calls();
    state.counters["ui_draw_calls"] = window->ui_draw_calls();
    state.counters["instances"] = static_cast<double>(window->instances());
    state.counters["alerted"] = alerted;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    session.reset();
}
BENCHMARK(BM_LevelFrameAllAlerted)->Arg(0)->Arg(8)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_LevelFrameInspector(benchmark::State& state) {
    auto window = open_window(std::string(SHOOTER_ASSETS_DIR));
    if (!window) {
        state.SkipWithError("no display");
        return;
    }
    auto session = start_drawn(state, *window, "RuinsGame");
    if (!session) return;
    eng::Engine& e = session->engine();
    e.prefs().set_int("SelectedLevel", 8);
    e.load_scene("RuinsGame");
    for (int i = 0; i < 3; ++i) window->frame(e, 1.0f / 60);
    if (auto* close = e.find("Canvas/Objective/Close"))
        if (auto* b = close->get_component<eng::Button>()) b->click();
    for (eng::Object* soldier : e.find_all_with_tag("enemy_soldier")) soldier->send("setAlert");
    front::Inspector& inspector = window->inspector();
    const auto mode = state.range(0);
    inspector.set_shown(mode > 0);
    if (mode > 0) inspector.select(e.find_with_tag("enemy_soldier"));
    if (mode > 1) {
        inspector.views.colliders = inspector.views.nav_mesh = inspector.views.paths = inspector.views.indicator = true;
        inspector.views.game.assign(inspector.views.game.size(), true);
    }
    for (int i = 0; i < 10; ++i) window->frame(e, 1.0f / 60);
    for (auto _ : state) window->frame(e, 1.0f / 60);
    state.counters["draw_calls"] = window->draw_calls();
    state.counters["ui_draw_calls"] = window->ui_draw_calls();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    session.reset();
}
BENCHMARK(BM_LevelFrameInspector)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_MenuFrame(benchmark::State& state) {
    auto window = open_window(std::string(SHOOTER_ASSETS_DIR));
    if (!window) {
        state.SkipWithError("no display");
        return;
    }
    auto session = start_drawn(state, *window, "MainMenu");
    if (!session) return;
    eng::Engine& e = session->engine();
    for (int i = 0; i < 60; ++i) window->frame(e, 1.0f / 60);
    for (auto _ : state) window->frame(e, 1.0f / 60);
    state.counters["draw_calls"] = window->draw_calls();
    state.counters["ui_draw_calls"] = window->ui_draw_calls();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    session.reset();
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
