// Navigation costs: building the mesh of a large level, and agents chasing targets that move every frame.
//   bench_navigation_bench --benchmark_filter=MeshBuild    target: under 100 ms per build
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/engine/all.h"
#include "platform/engine/navigation.h"

namespace {

using eng::Vec3;

constexpr float level_size = 200;
constexpr int grid = 10;  // obstacles on a 10 x 10 grid, one per 20 x 20 cell
constexpr float cell = level_size / grid;

// A 200 x 200 floor with 100 box obstacles, each jittered inside its cell and of its own size.
void build_level(eng::Engine& engine) {
    eng::Object* floor = engine.create_object("Floor");
    floor->set_position({0, -0.5f, 0});
    floor->add_component<eng::NavSurface>()->size = {level_size, 1, level_size};
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> jitter(-5, 5), extent(1.5f, 5);
    for (int i = 0; i < grid * grid; ++i) {
        const float x = -level_size / 2 + cell * (static_cast<float>(i % grid) + 0.5f) + jitter(rng);
        const float z = -level_size / 2 + cell * (static_cast<float>(i / grid) + 0.5f) + jitter(rng);
        eng::Object* box = engine.create_object("Obstacle");
        box->set_position({x, 1, z});
        box->set_rotation(eng::Quat::angle_axis(jitter(rng) * 9, Vec3::up()));
        box->add_component<eng::NavObstacle>()->size = {extent(rng), 2, extent(rng)};
    }
}

void BM_MeshBuild(benchmark::State& state) {
    eng::Engine engine;
    build_level(engine);
    auto& nav = eng::navigation(engine);
    for (auto _ : state) {
        nav.rebuild();
        benchmark::DoNotOptimize(nav.polygon_count());
    }
    state.counters["polygons"] = static_cast<double>(nav.polygon_count());
}
BENCHMARK(BM_MeshBuild)->Unit(benchmark::kMillisecond);

// 200 agents, each chasing its own point that circles the level; destinations are re-set and the
// remaining distance read every frame, as the enemies do while chasing the player.
void BM_ChasingAgents(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    eng::Engine engine;
    build_level(engine);
    std::vector<eng::NavAgent*> agents;
    for (int i = 0; i < count; ++i) {
        // Between the obstacle cells, where the ground is always clear.
        const int c = i % (grid * grid);
        const float x = -level_size / 2 + cell * static_cast<float>(c % grid) + 0.5f * static_cast<float>(i / (grid * grid));
        const float z = -level_size / 2 + cell * static_cast<float>(c / grid) + 1.0f;
        eng::Object* o = engine.create_object("Agent");
        o->set_position({x + 1, 0, z});
        agents.push_back(o->add_component<eng::NavAgent>());
    }
    const float dt = 1.0f / 60;
    float t = 0;
    auto chase = [&] {
        t += dt;
        for (int i = 0; i < count; ++i) {
            const float phase = static_cast<float>(i) * 0.7f + t * 0.05f;
            const float ring = 30 + static_cast<float>(i % 7) * 8;
            agents[static_cast<std::size_t>(i)]->set_destination({ring * std::cos(phase), 0, ring * std::sin(phase)});
            benchmark::DoNotOptimize(agents[static_cast<std::size_t>(i)]->remaining_distance());
        }
        engine.advance(dt);
    };
    for (int i = 0; i < 120; ++i) chase();  // paths planned, agents under way
    int on_mesh = 0;
    for (auto* a : agents) on_mesh += a->on_mesh() ? 1 : 0;
    for (auto _ : state) chase();
    state.counters["agents_on_mesh"] = on_mesh;
    state.counters["per_agent_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChasingAgents)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
