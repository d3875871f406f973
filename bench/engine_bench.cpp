// Cost of the engine's frame loop against a plain loop over the same components, and of delayed calls.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/all.h"

namespace {

constexpr int kComponents = 10000;

struct Counter : eng::Component {
    int n = 0;
    static void describe(eng::TypeBuilder<Counter>& t) {
        t.name("BenchCounter");
        t.op("Bump", &Counter::Bump);
    }
    void on_frame() override { benchmark::DoNotOptimize(++n); }
    void Bump() { ++n; }
};

std::vector<eng::Component*> populate(eng::Engine& e) {
    std::vector<eng::Component*> out;
    for (int i = 0; i < kComponents; ++i) out.push_back(e.create_object("o")->add_component<Counter>());
    e.advance(0);  // first-active calls
    e.max_physics_steps = 0;
    return out;
}

void BM_FrameCalls_Engine(benchmark::State& state) {
    eng::Engine e;
    populate(e);
    for (auto _ : state) e.advance(0);
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_FrameCalls_Engine);

// The baseline: the same components called through a plain vector of virtual calls.
void BM_FrameCalls_PlainVirtualLoop(benchmark::State& state) {
    eng::Engine e;
    std::vector<eng::Component*> components = populate(e);
    for (auto _ : state)
        for (eng::Component* c : components) c->on_frame();
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_FrameCalls_PlainVirtualLoop);

// Schedules 10,000 delayed calls at spread-out times and runs frames until all have fired.
void BM_DelayedCalls_10000(benchmark::State& state) {
    eng::register_type<Counter>();
    eng::Engine e;
    std::vector<Counter*> cs;
    for (int i = 0; i < 100; ++i) cs.push_back(e.create_object("o")->add_component<Counter>());
    e.advance(0);
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) cs[static_cast<std::size_t>(i % 100)]->invoke("Bump", 0.001f * (i % 1000));
        for (int f = 0; f < 11; ++f) e.advance(0.1f);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_DelayedCalls_10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
