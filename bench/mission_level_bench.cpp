// The busiest level of the shipped mission (the ranch: eight soldiers, sentries with detection zones,
// patrols, guards, a horse, civilians) loaded from the real assets, every enemy alerted, chasing the
// player and firing at it. One iteration is one whole frame at 60 frames a second: game logic, physics
// and navigation. The player's autoplay is stopped and the enemies' shots cost nothing, so the fight
// lasts as long as the benchmark.
//   BM_BusiestLevelFrame/0   the same level with no enemy alerted (standing guard, walking rounds)
//   BM_BusiestLevelFrame/1   every enemy alerted; per enemy = the time over the enemy count
//   target: the whole frame under 2 ms
#include <benchmark/benchmark.h>

#include <string>

#include "app/content.h"
#include "fps/autoplay/autoplay.h"
#include "game/combat/terrorist_ai.h"
#include "game/mission/game_manager.h"
#include "platform/engine/all.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kBusiestLevel = 8;

void BM_BusiestLevelFrame(benchmark::State& state) {
    eng::Engine engine;
    for (const auto& problem : app::install_content(engine, std::string(SHOOTER_SOURCE_DIR) + "/assets")) {
        state.SkipWithError(problem.c_str());
        return;
    }
    engine.set_build_list({"RuinsGame"});
    engine.prefs().set_int("SelectedLevel", kBusiestLevel);
    engine.load_scene("RuinsGame");
    engine.advance(kFrame);  // the scene takes its place at the end of this frame
    if (auto* autoplay = engine.find_component<fps::Autoplay>()) autoplay->set_playing(false);
    engine.advance(kFrame);
    auto enemies = engine.find_components<game::TerroristAI>();
    for (game::TerroristAI* e : enemies) {
        e->PlayerDamageApply = 0;
        if (state.range(0)) e->setAlert();
    }
    for (int i = 0; i < 180; ++i) engine.advance(kFrame);  // into the fight: paths planned, shots flying
    for (auto _ : state) engine.advance(kFrame);
    const auto* manager = game::GameManager::instance.get();
    if (!manager || manager->gameState != game::GameState::Gameplay) state.SkipWithError("the level ended during the run");
    int alerted = 0;
    for (game::TerroristAI* e : engine.find_components<game::TerroristAI>()) alerted += e->isAlerted;
    state.counters["enemies"] = static_cast<double>(enemies.size());
    state.counters["alerted"] = alerted;
    state.counters["per_enemy"] = benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(enemies.size()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BusiestLevelFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
