// The desktop front end's frame at 1280 x 720: the shipped level scene's first and busiest (ninth) level with
// every enemy alerted, and the shipped
// main menu. One iteration is one whole frame (events, the engine, sound, world and interface
// drawing, presenting) with vsync off. Needs a display; under Mesa's software renderer run it as
//   xvfb-run -a -s "-screen 0 1280x720x24" env LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy build/release/bench/bench_front_bench
// Counters: draw_calls (the world, batched: one call per primitive, picture and blending, or per model and
// level of detail, in the shadow pass and the view), ui_draw_calls (Dear ImGui's, one per clip rect and
// picture), instances per frame and triangles drawn in the view; process_cpu_ms is the processor time
// a frame takes in all of the game's threads (Mesa's rendering threads among them), which the machine's
// load changes far less than the frame rate.
// BM_LevelFramePlayedWithEveryHudElement is the busiest level played through the window's real input path
// (three fingers as SDL touch events) with every HUD element shown.
// BM_CrowdScene is the side-by-side scene: a 200 x 200 m ground, 100 boxes and 200 soldiers walking,
// seen from its edge (arg 0: soldiers as shapes, a capsule and a head each; arg 1: as models), and from
// above with all of them in view (arg 2, models). BM_LevelLoadToFirstFrame times a background load of
// the level scene to its first drawn frame.
// BM_LevelFrameSceneEditor is the busiest level's frame with the scene editor (F2) hidden (0), shown with
// the guard picked (1), and shown with every debug view on (2): what the scene editor costs a frame.
//   target: 30 frames a second (33 ms) for the level and 60 (16.7 ms) for an interface scene under software rendering
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "app/desktop.h"
#include "app/scene_editor_setup.h"
#include "app/session.h"
#include "fps/player_body.h"
#include "front/frontend.h"
#include "platform/engine/all.h"
#include "platform/engine/animation.h"
#include "platform/engine/look.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>

namespace {

// Processor seconds of every thread of the process so far.
double process_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A window and a game session on scene drawn into it (the session goes first, before its window).
struct Drawn {
    std::unique_ptr<front::Frontend> window;
    std::unique_ptr<app::Session> session;
    eng::Engine& engine() { return session->engine(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) window->frame(engine(), 1.0f / 60);
    }
};

// Nothing, with the benchmark skipped, when there is no display or the session cannot start.
std::optional<Drawn> open_drawn(benchmark::State& state, const char* scene) {
    const std::string assets = SHOOTER_ASSETS_DIR;
    front::FrontOptions o;
    o.scene_editor = app::scene_editor_options(assets);
    o.assets_dir = assets;
    o.vsync = false;
    o.open_urls = false;
    o.warn = [](const std::string&) {};
    std::string error;
    Drawn d;
    d.window = front::Frontend::open(o, error);
    if (!d.window) {
        state.SkipWithError("no display");
        return std::nullopt;
    }
    app::Options options;
    options.scene = scene;
    options.prefs_path = ":memory:";
    d.session = app::Session::start(options, error, [&](eng::Engine& e) { d.window->install(e); });
    if (!d.session) {
        state.SkipWithError(error.c_str());
        return std::nullopt;
    }
    return d;
}

// The mission's level of this number, loaded again with that level selected and its objective closed,
// played by someone who has put away the controls overlay (it covers the first level seen, the game
// waiting behind it).
void start_level(Drawn& d, int level) {
    eng::Engine& e = d.engine();
    e.prefs().set_int("ControlsShown", 1);
    e.prefs().set_int("SelectedLevel", level);
    e.load_scene("RuinsGame");
    d.frames(3);
    if (auto* close = e.find("Canvas/Objective/Close"))
        if (auto* b = close->get_component<eng::Button>()) b->click();
}

// How many enemies took the alert.
int alert_every_enemy(eng::Engine& e) {
    int alerted = 0;
    for (eng::Object* soldier : e.find_all_with_tag("enemy_soldier")) alerted += soldier->send("setAlert");
    return alerted;
}

void count_frames(benchmark::State& state, const Drawn& d) {
    state.counters["draw_calls"] = d.window->draw_calls();
    state.counters["ui_draw_calls"] = d.window->ui_draw_calls();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_LevelFrameAllAlerted(benchmark::State& state) {
    auto d = open_drawn(state, "RuinsGame");
    if (!d) return;
    eng::Engine& e = d->engine();
    start_level(*d, static_cast<int>(state.range(0)));
    const int alerted = alert_every_enemy(e);
    d->frames(10);
    const double cpu_before = process_cpu_seconds();
    for (auto _ : state) d->window->frame(e, 1.0f / 60);
    state.counters["process_cpu_ms"] = (process_cpu_seconds() - cpu_before) * 1000 / static_cast<double>(state.iterations());
    count_frames(state, *d);
    state.counters["instances"] = static_cast<double>(d->window->instances());
    state.counters["alerted"] = alerted;
}
BENCHMARK(BM_LevelFrameAllAlerted)->Arg(0)->Arg(8)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_LevelFrameSceneEditor(benchmark::State& state) {
    auto d = open_drawn(state, "RuinsGame");
    if (!d) return;
    eng::Engine& e = d->engine();
    start_level(*d, 8);
    alert_every_enemy(e);
    front::SceneEditor& scene_editor = d->window->scene_editor();
    const auto mode = state.range(0);
    scene_editor.set_shown(mode > 0);
    if (mode > 0) scene_editor.select(e.find_with_tag("enemy_soldier"));
    if (mode > 1) {
        scene_editor.views.colliders = scene_editor.views.nav_mesh = scene_editor.views.paths = scene_editor.views.indicator = true;
        scene_editor.views.game.assign(scene_editor.views.game.size(), true);
    }
    d->frames(10);
    for (auto _ : state) d->window->frame(e, 1.0f / 60);
    count_frames(state, *d);
}
BENCHMARK(BM_LevelFrameSceneEditor)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// The busiest level as a person plays it: every enemy alerted, and each frame three fingers on the real
// input path (SDL touch events through the window's pointer input): one holding the joystick forward, one
// dragging the look pad, one holding Fire; every HUD element on (the hit marker, the hit direction, the
// pick-up button, the grenade button and count, the blood flash, the off-screen arrows). Every frame
// measured is one of the level being played: the player takes the guards' hits (the hit direction, the
// pain, the blood flash) but loses no hit points, so he never dies; when the level ends all the same (the
// last guard down, or a bystander hit) it starts again, outside the timing (counter restarts), so no
// frame shows the Failed or Complete panel.
void BM_LevelFramePlayedWithEveryHudElement(benchmark::State& state) {
    auto d = open_drawn(state, "RuinsGame");
    if (!d) return;
    eng::Engine& e = d->engine();
    const front::Canvas canvas = d->window->canvas();
    auto finger = [&](Uint32 type, SDL_FingerID id, eng::Vec2 canvas_point) {
        const eng::Vec2 at = canvas.to_window(canvas_point);
        SDL_Event ev{};
        ev.tfinger.type = type;
        ev.tfinger.touchId = 1;
        ev.tfinger.fingerId = id;
        ev.tfinger.x = at.x / canvas.window_width;
        ev.tfinger.y = at.y / canvas.window_height;
        ev.tfinger.pressure = 1;
        SDL_PushEvent(&ev);
    };
    auto lift_fingers = [&] {
        finger(SDL_FINGERUP, 1, {260, 400});
        finger(SDL_FINGERUP, 2, {1300, 700});
        finger(SDL_FINGERUP, 3, {1710, 270});
        d->frames(1);
    };
    auto begin_play = [&] {
        start_level(*d, 8);
        if (eng::Object* player = e.find("Rig/FPS Player")) {
            if (auto* body = player->get_component<fps::PlayerBody>()) body->invulnerable = true;
            // Facing a guard: straight ahead of the start stands the ranch hand, whom the held Fire
            // would hit at once, losing the level.
            if (eng::Object* guard = e.find("Levels/L8/GuardA")) {
                const eng::Vec3 to = guard->position() - player->position();
                player->set_rotation(eng::Quat::angle_axis(std::atan2(to.x, to.z) * eng::rad_to_deg, eng::Vec3::up()));
            }
        }
        alert_every_enemy(e);
        finger(SDL_FINGERDOWN, 1, {260, 260});
        finger(SDL_FINGERDOWN, 2, {1300, 700});
        finger(SDL_FINGERDOWN, 3, {1710, 270});
        d->frames(10);
    };
    auto level_over = [&] {
        for (const char* path : {"Canvas/Failed", "Canvas/Complete"})
            if (eng::Object* o = e.find_including_inactive(path); o && o->active_in_hierarchy()) return true;
        return false;
    };
    int hud_elements = 0;
    auto show_hud = [&] {
        hud_elements = 0;
        for (const char* path : {"Canvas/HUD/HitMarker", "Canvas/HUD/HitDirection", "Canvas/HUD/PickUp", "Canvas/HUD/Grenade",
                                 "Canvas/Blood"})
            if (eng::Object* o = e.find_including_inactive(path)) {
                o->set_active(true);
                ++hud_elements;
            }
    };
    begin_play();
    long long n = 0;
    int restarts = 0;
    for (auto _ : state) {
        if (level_over()) {
            state.PauseTiming();
            lift_fingers();
            begin_play();
            ++restarts;
            state.ResumeTiming();
        }
        // The fingers go on moving (the look pad's to and fro, a few degrees, keeps the aim on the guards'
        // side); the HUD's timed marks are kept on.
        finger(SDL_FINGERMOTION, 1, {260, 400});
        finger(SDL_FINGERMOTION, 2, {1300 + static_cast<float>(n % 2) * 2, 700});
        show_hud();
        d->window->frame(e, 1.0f / 60);
        ++n;
    }
    const bool ended_in_play = !level_over();
    lift_fingers();
    count_frames(state, *d);
    state.counters["hud_elements"] = hud_elements;
    state.counters["restarts"] = restarts;
    state.counters["ended_in_play"] = ended_in_play;
}
BENCHMARK(BM_LevelFramePlayedWithEveryHudElement)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_MenuFrame(benchmark::State& state) {
    auto d = open_drawn(state, "MainMenu");
    if (!d) return;
    eng::Engine& e = d->engine();
    d->frames(60);
    for (auto _ : state) d->window->frame(e, 1.0f / 60);
    count_frames(state, *d);
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_CrowdScene(benchmark::State& state) {
    auto d = open_drawn(state, "Startup");
    if (!d) return;
    eng::Engine& e = d->engine();
    for (eng::Object* o : std::vector<eng::Object*>(e.objects()))
        if (!o->parent()) e.destroy(o);
    d->frames(1);
    const bool models = state.range(0) >= 1, above = state.range(0) == 2;
    auto* sun = e.create_object("Sun");
    sun->set_rotation(eng::Quat::from_euler({50, -30, 0}));
    sun->add_component<eng::Lighting>()->fog_end = 220;
    auto* eye = e.create_object("Eye");
    eye->set_position(above ? eng::Vec3{0, 90, -75} : eng::Vec3{0, 1.7f, -98});
    eye->set_rotation(eng::Quat::from_euler({above ? 45.0f : 5.0f, 0, 0}));
    eye->add_component<eng::Camera>()->far_clip = 400;
    auto* ground = e.create_object("Ground")->add_component<eng::Look>();
    ground->shape = eng::LookShape::Plane;
    ground->size = {200, 1, 200};
    ground->color = {0.7f, 0.65f, 0.5f, 1};
    for (int i = 0; i < 100; ++i) {
        auto* box = e.create_object("Box");
        box->set_position({-90.0f + 18.0f * static_cast<float>(i % 10) + 4, 1, -90.0f + 18.0f * static_cast<float>(i / 10) + 4});
        auto* look = box->add_component<eng::Look>();
        look->size = {2, 2, 2};
        look->color = {0.6f, 0.55f, 0.45f, 1};
    }
    auto soldier_data = e.assets().find<eng::AnimatorData>("Soldier");
    for (int i = 0; i < 200; ++i) {
        auto* s = e.create_object("Soldier");
        s->set_position({-95.0f + 9.5f * static_cast<float>(i % 20), 0, -80.0f + 17.0f * static_cast<float>(i / 20)});
        s->set_rotation(eng::Quat::from_euler({0, static_cast<float>(i * 37 % 360), 0}));
        auto* animator = s->add_component<eng::Animator>();
        animator->controller = soldier_data;
        animator->set_float("State_ID", 1.0f + static_cast<float>(i % 3) * 0.5f);
        animator->step(0.05f * static_cast<float>(i % 20));
        if (models) {
            auto* look = s->add_component<eng::Look>();
            look->model = "soldier_" + std::string(i % 4 == 0 ? "guard" : i % 4 == 1 ? "patrol" : i % 4 == 2 ? "sniper" : "officer");
        } else {
            auto* body = s->add_component<eng::Look>();
            body->shape = eng::LookShape::Capsule;
            body->size = {0.7f, 1.4f, 0.5f};
            body->center = {0, 1, 0};
            body->color = {0.33f, 0.38f, 0.22f, 1};
            auto* head = s->add_component<eng::Look>();
            head->shape = eng::LookShape::Sphere;
            head->size = {0.3f, 0.32f, 0.3f};
            head->center = {0, 1.8f, 0};
            head->color = {0.8f, 0.62f, 0.48f, 1};
        }
    }
    d->frames(10);
    for (auto _ : state) d->window->frame(e, 1.0f / 60);
    count_frames(state, *d);
    state.counters["instances"] = static_cast<double>(d->window->instances());
    state.counters["triangles"] = static_cast<double>(d->window->triangles());
}
BENCHMARK(BM_CrowdScene)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// From asking for the level scene in the background (as the loading screen does) to its first frame on
// screen, the models read and uploaded on the way.
void BM_LevelLoadToFirstFrame(benchmark::State& state) {
    auto d = open_drawn(state, "Startup");
    if (!d) return;
    eng::Engine& e = d->engine();
    for (auto _ : state) {
        e.prefs().set_int("SelectedLevel", 8);
        const auto start = std::chrono::steady_clock::now();
        auto load = e.load_scene_async("RuinsGame");
        while (load && !load->done()) d->window->frame(e, 1.0f / 60);
        d->frames(1);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        e.load_scene("Startup");
        d->frames(3);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LevelLoadToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
