// The shipped main menu: from its scene file to its first frame (read, checked, built, started), and
// one frame of the menu with the gun store open and settled (target: under 50 µs).
#include <benchmark/benchmark.h>

#include "app/content.h"
#include "platform/engine/all.h"
#include "platform/engine/ui.h"

namespace {

constexpr float kFrame = 1.0f / 60;

void set_up(eng::Engine& engine) {
    app::install_content(engine, SHOOTER_ASSETS_DIR);
    engine.set_build_list({"Startup", "MainMenu", "Loading 1", "RuinsGame", "CutScene"});
    engine.log().set_capacity(1000);
}

void BM_MenuFromFileToFirstFrame(benchmark::State& state) {
    eng::Engine engine;
    set_up(engine);
    for (auto _ : state) {
        engine.load_scene("MainMenu");
        engine.advance(kFrame);  // the scene takes its place at the end of this frame
        engine.advance(kFrame);  // its first frame: start-up, fade, music
        benchmark::DoNotOptimize(engine.objects().size());
    }
}
BENCHMARK(BM_MenuFromFileToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_MenuFrameWithStoreOpen(benchmark::State& state) {
    eng::Engine engine;
    set_up(engine);
    engine.load_scene("MainMenu");
    engine.advance(kFrame);
    for (int i = 0; i < 40; ++i) engine.advance(kFrame);
    engine.find("Canvas/MainMenu/Store")->get_component<eng::Button>()->click();
    for (int i = 0; i < 60; ++i) engine.advance(kFrame);
    eng::Object* cash = engine.find("Canvas/Store/Shop/Cash");
    if (!cash || cash->get_component<eng::Text>()->text != "15") state.SkipWithError("the store did not open");
    for (auto _ : state) engine.advance(kFrame);
}
BENCHMARK(BM_MenuFrameWithStoreOpen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
