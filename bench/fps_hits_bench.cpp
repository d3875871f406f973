// What the package's hits cost in a busy level (1,000 static boxes, 60 enemies of 6 hit colliders each):
// one shot's hit processing (ray, receivers, the impact's 10-unit alert), one explosive's blast (its
// 50-unit alert and falloff damage with a line-of-sight ray per collider), and a frame with the
// player, with and without the autoplay controller's search for a visible target.
#include <benchmark/benchmark.h>

#include <random>

#include "fps/autoplay/autoplay.h"
#include "fps/hits.h"
#include "fps/impact_effects.h"
#include "fps/player_body.h"
#include "fps/player_input.h"
#include "fps/player_look.h"
#include "platform/engine/all.h"
#include "platform/engine/physics.h"

namespace {

constexpr int kBoxes = 1000;
constexpr int kEnemies = 60;
constexpr int kPartsPerEnemy = 6;

class Router : public fps::HitReceiver {
public:
    int hits = 0, alerts = 0;
    void ApplyDamage(float, eng::Vec3) override { ++hits; }
    void setAlerted() override { ++alerts; }
};

struct Level {
    eng::Engine engine;
    eng::Object* camera = nullptr;

    Level() {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> place(-100, 100), edge(1, 4), near(-30, 30);
        eng::Object* ground = engine.create_object("ground");
        ground->set_position({0, -0.5f, 0});
        ground->add_component<eng::BoxCollider>()->size = {220, 1, 220};
        for (int i = 1; i < kBoxes; ++i) {
            eng::Object* o = engine.create_object("box");
            o->set_position({place(rng), edge(rng) / 2, place(rng)});
            o->add_component<eng::BoxCollider>()->size = {edge(rng), edge(rng), edge(rng)};
        }
        for (int i = 0; i < kEnemies; ++i) {
            eng::Object* root = engine.create_object("enemy");
            root->set_tag("enemy_soldier");
            const eng::Vec3 at{near(rng), 0, near(rng) + 35};
            for (int p = 0; p < kPartsPerEnemy; ++p) {
                eng::Object* part = engine.create_object("part", root);
                part->set_position(at + eng::Vec3{0.2f * static_cast<float>(p % 2), 0.3f + 0.3f * static_cast<float>(p), 0});
                part->set_layer(fps::hit_receiver_layer);
                part->add_component<eng::SphereCollider>()->radius = 0.2f;
                part->add_component<Router>();
            }
        }
        camera = engine.create_object("camera");
        camera->set_position({0, 1.6f, 0});
        eng::physics(engine).sync_transforms();
    }
};

void BM_ShotHitProcessing(benchmark::State& state) {
    Level level;
    auto& world = eng::physics(level.engine);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> spread(-0.6f, 0.6f);
    for (auto _ : state) {
        const eng::Vec3 dir{spread(rng), spread(rng) * 0.2f, 1};
        if (auto hit = world.ray_cast(level.camera->position(), dir, 100)) {
            fps::deliver_hit(*hit->collider, fps::Hit{25, dir.normalized(), hit->point});
            fps::bullet_impact(level.engine, *hit);
        }
    }
}
BENCHMARK(BM_ShotHitProcessing);

void BM_ExplosiveBlast(benchmark::State& state) {
    Level level;
    for (auto _ : state) {
        const eng::Vec3 at{0, 1, 35};
        fps::alert_receivers(level.engine, at, fps::explosion_alert_radius);
        fps::apply_blast(level.engine, at, 8, nullptr, fps::explosive_least_damage, [](float d) { return 200 * eng::clamp01(1 - d / 8); });
    }
}
BENCHMARK(BM_ExplosiveBlast);

// A frame of the level with the player in it, with and without the autoplay controller (argument 1/0).
void BM_PlayerFrame(benchmark::State& state) {
    Level level;
    eng::Engine& e = level.engine;
    e.begin_build();
    eng::Object* player = e.create_object("player");
    player->add_component<fps::PlayerBody>();
    player->add_component<fps::PlayerInput>();
    level.camera->add_component<fps::PlayerLook>();
    if (state.range(0)) e.create_object("autoplay")->add_component<fps::Autoplay>();
    e.end_build();
    for (auto _ : state) e.advance(1.0f / 60);
}
BENCHMARK(BM_PlayerFrame)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
