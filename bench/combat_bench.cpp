// Enemy soldiers in a fight: N alerted followers, spread over a level around the player, chasing the
// player over the navigation mesh and firing their ray casts at it. One iteration is one frame of the
// whole engine at 60 frames a second (AI, navigation, physics, the shots' effects).
//   BM_AlertedFollowers/N/0   one 200 x 200 level, so more enemies also means a denser crowd
//   BM_AlertedFollowers/N/1   the level grows with N, so the crowd stays as dense as 200 in 200 x 200
//   target: under 5 us per enemy per frame at 200 enemies, growing linearly
//   BM_FightLevel/N           a fight that looks like a level: 100 box obstacles (colliders, carved into
//                             the mesh), the player walking a circle, N followers within 60 of the centre,
//                             over 3,000 frames (50 s), by the end of which the crowd is bunched round the player
//   target: at most 0.8 us per enemy per frame at 200 and 1.0 us at 2,000, and the cost per enemy
//           within 1.25 times from 50 to 2,000
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "engine/register_components.h"
#include "fps/player_body.h"
#include "fps/register.h"
#include "game/combat/damage.h"
#include "game/combat/register.h"
#include "game/combat/terrorist_ai.h"
#include "game/mission/game_manager.h"
#include "game/mission/register.h"
#include "platform/engine/all.h"
#include "platform/engine/animation.h"
#include "platform/engine/audio.h"
#include "platform/engine/json.h"
#include "platform/engine/navigation.h"
#include "platform/engine/physics.h"
#include "platform/engine/template.h"

namespace {

using eng::Vec3;

constexpr float kFrame = 1.0f / 60;
constexpr float kLevel = 200;
constexpr int kLevelEnemies = 200;  // the crowd's density of the fixed level

// A shot's tracer: an empty object that removes itself, as the level's effect template does.
class Tracer : public eng::Template {
public:
    Tracer() : eng::Template("Tracer") {}
    mutable long shots = 0;

protected:
    eng::Object* copy_into(eng::Engine& engine, eng::Object* parent) const override {
        ++shots;
        eng::Object* o = engine.create_object("Tracer", parent);
        engine.destroy(o, 0.3f);
        return o;
    }
};

std::shared_ptr<const eng::AnimatorData> soldier_animator() {
    std::string error;
    auto v = eng::parse_json(R"({"parameters": [{"name": "State_ID", "type": "float"},
        {"name": "Hitted_1", "type": "trigger"}, {"name": "Hitted_2", "type": "trigger"}, {"name": "Hitted_3", "type": "trigger"}],
      "states": [{"name": "Moves", "loop": true}, {"name": "Dead", "length": 1}], "default_state": "Moves"})",
                             error);
    return eng::AnimatorData::parse("Soldier", *v, error);
}

std::shared_ptr<const eng::AudioClip> clip(const char* name) {
    auto c = std::make_shared<eng::AudioClip>();
    c->name = name;
    c->length = 0.2f;
    return c;
}

// The followers of one level, built like the level's enemies.
struct Soldiers {
    std::shared_ptr<const eng::AnimatorData> animator = soldier_animator();
    std::shared_ptr<const eng::AudioClip> fire = clip("enemy_fire");
    std::shared_ptr<const eng::AudioClip> alert = clip("alert");
    std::shared_ptr<Tracer> tracer;

    game::TerroristAI* spawn(eng::Engine& engine, Vec3 at) const {
        eng::Object* root = engine.create_object("Enemy");
        root->set_tag("enemy_soldier");
        root->set_position(at);
        auto* agent = root->add_component<eng::NavAgent>();
        agent->face_motion = false;
        root->add_component<eng::AudioSource>();
        eng::Object* model = engine.create_object("Model", root);
        auto* anim = model->add_component<eng::Animator>();
        anim->controller = animator;
        eng::Object* muzzle = engine.create_object("Muzzle", model);
        muzzle->set_local_position({0, 1.4f, 0.6f});
        for (auto [name, y, radius] : {std::tuple{"Body", 1.0f, 0.35f}, std::tuple{"Head", 1.75f, 0.15f}}) {
            eng::Object* part = engine.create_object(name, model);
            part->set_tag(name);
            part->set_layer(13);
            part->set_local_position({0, y, 0});
            part->add_component<eng::SphereCollider>()->radius = radius;
            part->add_component<game::Damage>();
        }
        auto* ai = root->add_component<game::TerroristAI>();
        ai->agent = agent;
        ai->model = model;
        ai->muzzle = muzzle;
        ai->animator = anim;
        ai->BulletEffect = tracer;
        ai->FireSound = fire;
        ai->AlertDialogues = {alert};
        ai->_AlertBehave = game::TerroristAI::AlertBehave::FOLLOWER;
        ai->canAlertOther = true;
        return ai;
    }
};

// The fights' common start: the combat components registered, the recordings bounded for a long run,
// and a walkable square ground of side size.
void prepare_ground(eng::Engine& engine, float size) {
    eng::register_engine_components();
    fps::register_fps_components();
    game::register_mission_components();
    game::register_combat_components();
    eng::audio(engine).log().set_capacity(4096);
    engine.log().set_capacity(4096);
    eng::Object* ground = engine.create_object("Ground");
    ground->set_position({0, -0.5f, 0});
    ground->add_component<eng::BoxCollider>()->size = {size, 1, size};
    ground->add_component<eng::NavSurface>()->size = {size, 1, size};
}

struct Battle {
    eng::Engine engine;
    std::vector<game::TerroristAI*> enemies;
    std::shared_ptr<Tracer> tracer = std::make_shared<Tracer>();

    Battle(int count, bool same_density) {
        const float size = same_density ? kLevel * std::sqrt(static_cast<float>(count) / kLevelEnemies) : kLevel;
        prepare_ground(engine, size);
        engine.create_object("Manager")->add_component<game::GameManager>();
        eng::Object* player = engine.create_object("Player");
        player->set_tag("Player");
        player->set_position({0, 1, 0});
        player->add_component<eng::CharacterBody>();
        player->add_component<fps::PlayerBody>()->invulnerable = true;

        Soldiers soldiers;
        soldiers.tracer = tracer;
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> angle(0, 6.2831853f), ring(4, size / 2 - 5);
        engine.begin_build();
        for (int i = 0; i < count; ++i) {
            const float a = angle(rng), r = ring(rng);
            enemies.push_back(soldiers.spawn(engine, {r * std::cos(a), 0, r * std::sin(a)}));
        }
        engine.end_build();
        // Under way: paths planned, the nearest ones already shooting.
        engine.run_frames(180, kFrame);
    }
    int firing() const {
        int n = 0;
        for (auto* e : enemies) n += e->CanFire ? 1 : 0;
        return n;
    }
};

// A 200 x 200 level with 100 boxes of 2 x 2 x 2 at random places, each a collider carved into the
// mesh; the player walks a circle of radius 10 round the centre at 0.6 radians a second while N
// followers, spawned at random on the mesh within 60 of the centre, chase and shoot.
struct FightLevel {
    static constexpr float circle = 10, turn_rate = 0.6f, spread = 60;

    eng::Engine engine;
    std::vector<game::TerroristAI*> enemies;
    std::shared_ptr<Tracer> tracer = std::make_shared<Tracer>();
    eng::Object* player = nullptr;
    float angle = 0;

    explicit FightLevel(int count) {
        prepare_ground(engine, kLevel);
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> anywhere(-kLevel / 2 + 2, kLevel / 2 - 2), near(-spread, spread);
        for (int i = 0; i < 100; ++i) {
            eng::Object* box = engine.create_object("Box");
            box->set_position({anywhere(rng), 1, anywhere(rng)});
            box->add_component<eng::BoxCollider>()->size = {2, 2, 2};
            box->add_component<eng::NavObstacle>()->size = {2, 2, 2};
        }
        engine.create_object("Manager")->add_component<game::GameManager>();
        player = engine.create_object("Player");
        player->set_tag("Player");
        player->set_position({circle, 1, 0});
        player->add_component<eng::CharacterBody>();
        player->add_component<fps::PlayerBody>()->invulnerable = true;

        Soldiers soldiers;
        soldiers.tracer = tracer;
        auto& nav = eng::navigation(engine);
        engine.begin_build();
        while (static_cast<int>(enemies.size()) < count) {
            const eng::NavHit spot = nav.nearest_point({near(rng), 0, near(rng)}, 0.1f);
            if (spot.found) enemies.push_back(soldiers.spawn(engine, spot.position));
        }
        engine.end_build();
        for (int i = 0; i < 180; ++i) frame();
    }
    // Not inlined, so that a profile can be limited to the frames (callgrind --toggle-collect).
    [[gnu::noinline]] void frame() {
        angle += turn_rate * kFrame;
        const Vec3 at = player->position();
        player->set_position({circle * std::cos(angle), at.y, circle * std::sin(angle)});
        engine.advance(kFrame);
    }
};

void BM_FightLevel(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    FightLevel level(count);
    const long shots_before = level.tracer->shots;
    for (auto _ : state) level.frame();
    state.counters["per_enemy_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["shots_per_frame"] =
        static_cast<double>(level.tracer->shots - shots_before) / static_cast<double>(state.iterations());
    int firing = 0;
    for (auto* e : level.enemies) firing += e->CanFire ? 1 : 0;
    state.counters["firing"] = firing;
}
BENCHMARK(BM_FightLevel)->Arg(50)->Arg(200)->Arg(1000)->Arg(2000)->Iterations(3000)->Unit(benchmark::kMillisecond);

void BM_AlertedFollowers(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Battle battle(count, state.range(1) != 0);
    const long shots_before = battle.tracer->shots;
    for (auto _ : state) battle.engine.advance(kFrame);
    state.counters["per_enemy_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["shots_per_frame"] =
        static_cast<double>(battle.tracer->shots - shots_before) / static_cast<double>(state.iterations());
    state.counters["firing"] = battle.firing();
    state.counters["alerted"] = [&] {
        int n = 0;
        for (auto* e : battle.enemies) n += e->isAlerted ? 1 : 0;
        return n;
    }();
}
// Every size is measured over the same five seconds of the fight, after the same three of warm-up.
BENCHMARK(BM_AlertedFollowers)
    ->ArgsProduct({{50, 200, 1000}, {0, 1}})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
