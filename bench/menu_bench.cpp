// The shipped main menu, headless: from its scene file to its first frame (read, checked, built,
// started); one frame with the gun store open and settled; and the frames of a visit to the store.
// Headless frames draw nothing (the drawn menu frame is front_bench's): a settled menu frame is the
// engine's bookkeeping and two components' frame calls (the store's cash read-out compares one saved
// value with its text, the fades have nothing to do), well under a microsecond, which is what it
// should cost. The visit (the store opened, its panels faded in, back to the main menu) is where the
// menu's frames do work: per_frame is the mean frame of the visit, clicks included. Target: under
// 50 µs a frame.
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

// One iteration: the store button pressed, the frames until its panels have faded in, the back button
// pressed, the frames until the main menu has faded back in.
void BM_MenuStoreVisit(benchmark::State& state) {
    eng::Engine engine;
    set_up(engine);
    engine.load_scene("MainMenu");
    engine.advance(kFrame);
    for (int i = 0; i < 40; ++i) engine.advance(kFrame);
    eng::Button* store = engine.find("Canvas/MainMenu/Store")->get_component<eng::Button>();
    eng::Button* back = engine.find("Canvas/Store/Back")->get_component<eng::Button>();
    constexpr int frames_each_way = 60;
    for (auto _ : state) {
        if (!store->click()) state.SkipWithError("the store button did not take the click");
        for (int i = 0; i < frames_each_way; ++i) engine.advance(kFrame);
        if (!back->click()) state.SkipWithError("the back button did not take the click");
        for (int i = 0; i < frames_each_way; ++i) engine.advance(kFrame);
    }
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * 2 * frames_each_way,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MenuStoreVisit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
