// Ray casts in a level of 1,000 static box colliders: one ray at a time, and physics steps in which
// enemies fire 200 rays (the step's own work, with nothing dynamic in it, included).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/engine/all.h"
#include "platform/engine/physics.h"

namespace {

constexpr int kBoxes = 1000;
constexpr int kRaysPerStep = 200;

struct Ray {
    eng::Vec3 origin, direction;
};

// Boxes of 1 to 4 units scattered over 200 × 200 units on a ground slab, like walls and crates.
void build_level(eng::Engine& e) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> place(-100, 100), edge(1, 4);
    eng::Object* ground = e.create_object("ground");
    ground->set_position({0, -0.5f, 0});
    ground->add_component<eng::BoxCollider>()->size = {220, 1, 220};
    for (int i = 1; i < kBoxes; ++i) {
        eng::Object* o = e.create_object("box");
        o->set_position({place(rng), edge(rng) / 2, place(rng)});
        o->set_euler_angles({0, place(rng), 0});
        o->add_component<eng::BoxCollider>()->size = {edge(rng), edge(rng), edge(rng)};
    }
}

// Shots from about head height towards points around the level, at most 100 units long.
std::vector<Ray> make_rays(int n) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> place(-100, 100), height(0.5f, 2);
    std::vector<Ray> rays;
    for (int i = 0; i < n; ++i) {
        eng::Vec3 from{place(rng), height(rng), place(rng)};
        eng::Vec3 to{place(rng), height(rng), place(rng)};
        rays.push_back({from, to - from});
    }
    return rays;
}

void BM_RayCast_1000Boxes(benchmark::State& state) {
    eng::Engine e;
    build_level(e);
    eng::Physics& p = eng::physics(e);
    auto rays = make_rays(4096);
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Ray& r = rays[i++ & 4095];
        auto hit = p.ray_cast(r.origin, r.direction, 100);
        hits += hit ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RayCast_1000Boxes);

struct Shooters : eng::Component {
    std::vector<Ray> rays = make_rays(kRaysPerStep);
    void on_physics_step() override {
        eng::Physics& p = eng::physics(engine());
        for (const Ray& r : rays) benchmark::DoNotOptimize(p.ray_cast(r.origin, r.direction, 100));
    }
};

void BM_PhysicsStep_200Rays_1000Boxes(benchmark::State& state) {
    eng::Engine e;
    build_level(e);
    e.create_object("enemies")->add_component<Shooters>();
    e.advance(0);
    for (auto _ : state) e.advance(e.fixed_step());
    state.SetItemsProcessed(state.iterations() * kRaysPerStep);
}
BENCHMARK(BM_PhysicsStep_200Rays_1000Boxes)->Unit(benchmark::kMicrosecond);

// The same steps without the rays: what keeping 1,000 static colliders in step with the scene costs.
void BM_PhysicsStep_NoRays_1000Boxes(benchmark::State& state) {
    eng::Engine e;
    build_level(e);
    eng::physics(e);
    e.advance(0);
    for (auto _ : state) e.advance(e.fixed_step());
}
BENCHMARK(BM_PhysicsStep_NoRays_1000Boxes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
