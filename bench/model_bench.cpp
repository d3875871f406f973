// Processor time of skeletal animation per soldier and frame, headless: each soldier's animator steps
// (a walk-run blend, some of them cross-fading into a hit) and the engine poses its model (the clips
// sampled and blended, the node hierarchy and the joint palette) as the frame does. The GPU does the
// skinning itself. Reading a model file is timed too.
//   target: under 5 us per soldier and frame
#include <benchmark/benchmark.h>

#include "engine/model/gltf_reader.h"
#include "engine/model/models.h"
#include "engine/register_components.h"
#include "engine/scene/content_loader.h"
#include "platform/engine/all.h"
#include "platform/engine/animation.h"
#include "platform/engine/look.h"

namespace {

void BM_AnimateAndPoseSoldiers(benchmark::State& state) {
    eng::register_engine_components();
    eng::Engine e;
    eng::load_content(e, SHOOTER_ASSETS_DIR);
    auto data = e.assets().find<eng::AnimatorData>("Soldier");
    std::vector<eng::Animator*> animators;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto* s = e.create_object("Soldier");
        s->add_component<eng::Look>()->model = "soldier_guard";
        auto* a = s->add_component<eng::Animator>();
        a->controller = data;
        a->set_float("State_ID", 1.0f + static_cast<float>(i % 3) * 0.5f);
        a->step(0.05f * static_cast<float>(i % 20));
        if (i % 10 == 0) a->set_trigger("Hitted_1");
        animators.push_back(a);
    }
    eng::Models* models = eng::models(e);
    models->pose_all();
    for (auto _ : state) {
        for (auto* a : animators) a->step(1.0f / 60);
        models->pose_all();
    }
    // Seconds of processor time per soldier and frame.
    state.counters["per_soldier"] = benchmark::Counter(static_cast<double>(n),
                                                       benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimateAndPoseSoldiers)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_ReadSoldierModel(benchmark::State& state) {
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(eng::read_glb_file(std::string(SHOOTER_ASSETS_DIR) + "/models/soldier_guard.glb", error));
    }
}
BENCHMARK(BM_ReadSoldierModel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
