// Unloading a large scene: 100,000 objects in 10,000 small trees (a root with nine children), one in
// ten with a box collider, destroyed together as a scene change does. Target: under 100 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/register_components.h"
#include "platform/engine/all.h"
#include "platform/engine/physics_colliders.h"

namespace {

constexpr int kRoots = 10000;
constexpr int kChildren = 9;

void build(eng::Engine& engine) {
    for (int r = 0; r < kRoots; ++r) {
        eng::Object* root = engine.create_object("Root " + std::to_string(r));
        root->set_local_position({static_cast<float>(r % 100) * 3, 0, static_cast<float>(r / 100) * 3});
        root->add_component<eng::BoxCollider>();
        for (int c = 0; c < kChildren; ++c) engine.create_object("Child", root);
    }
    engine.advance(0);
}

void BM_unload_100k_objects(benchmark::State& state) {
    eng::register_engine_components();
    std::unique_ptr<eng::Engine> engine;
    for (auto _ : state) {
        state.PauseTiming();
        engine.reset();  // the emptied engine's own teardown is not part of the unload
        engine = std::make_unique<eng::Engine>();
        build(*engine);
        if (engine->objects().size() != kRoots * (kChildren + 1)) state.SkipWithError("scene not built");
        state.ResumeTiming();
        for (eng::Object* root : engine->roots()) engine->destroy(root);
        engine->advance(0);  // the destructions happen at the end of the frame
        if (!engine->objects().empty()) state.SkipWithError("objects left");
    }
    state.SetItemsProcessed(state.iterations() * kRoots * (kChildren + 1));
}
BENCHMARK(BM_unload_100k_objects)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
