// The scene flow. (1) The main thread's frames while the level scene loads in the background on the
// game's real clock (no lockstep): the longest frame (target: none over 8 ms) and the time from the
// load's start to the level's first frame, for the shipped level and for a large generated one (a
// 300 x 300 ground with 400 obstacles and 40 soldiers, whose navigation mesh would take a build of
// tens of ms), both baked; each frame as wall time and as the main thread's processor time (the
// *_cpu_ms counters, which a busy machine does not inflate). Targets: no frame over 8 ms; the shipped
// level's load to first frame at most 50 ms.
// (2) The whole mission headless as `game --headless --autoplay` plays it, launch to the last win, on
// one core: game time over wall time, and over the process's processor time (target: at least 800
// times real time).
#include <benchmark/benchmark.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/pilot.h"
#include "app/session.h"
#include "app/content.h"
#include "engine/navigation/nav_bake.h"
#include "engine/scene/file_scenes.h"

namespace {

using Clock = std::chrono::steady_clock;

std::unique_ptr<app::Session> start_session(bool headless) {
    app::Options options;
    options.headless = headless;
    options.prefs_path = ":memory:";
    std::string error;
    // Quiet: the session's start-up lines would run into the results.
    std::streambuf* err = std::cerr.rdbuf(nullptr);
    auto s = app::Session::start(options, error);
    std::cerr.rdbuf(err);
    if (s) s->engine().log().set_sink({});
    return s;
}

// A large level next to the shipped scenes: the shipped level's file with more ground, obstacles and
// soldiers added, its navigation baked.
std::string big_level_dir() {
    static const std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("scene_flow_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        for (auto& f : std::filesystem::directory_iterator(std::string(SHOOTER_ASSETS_DIR) + "/scenes"))
            std::filesystem::copy_file(f.path(), d / f.path().filename(), std::filesystem::copy_options::overwrite_existing);
        std::ifstream in(d / "RuinsGame.json");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        std::string extra;
        extra += R"({"name": "BigGround", "position": [0, -0.5, 0], "components": [{"type": "NavSurface", "fields": {"size": [300, 1, 300]}}]},)";
        for (int i = 0; i < 400; ++i) {
            const int x = (i % 20) * 14 - 135, z = (i / 20) * 14 - 135;
            extra += R"({"name": "Rock)" + std::to_string(i) + R"(", "position": [)" + std::to_string(x) + ", 1, " +
                     std::to_string(z) + R"(], "components": [{"type": "BoxCollider", "fields": {"size": [3, 2, 3]}}, {"type": "NavObstacle", "fields": {"size": [3, 2, 3]}}]},)";
        }
        for (int i = 0; i < 40; ++i)
            extra += R"({"template": "Soldier", "name": "Extra)" + std::to_string(i) + R"(", "position": [)" +
                     std::to_string((i % 8) * 30 - 105) + ", 0, " + std::to_string((i / 8) * 30 + 40) + "]},";
        text.insert(text.find("[") + 1, extra);
        std::ofstream(d / "BigLevel.json") << text;
        // Baked as the shipped scenes are: content comes with its navigation meshes.
        eng::Engine engine;
        app::install_content(engine, SHOOTER_ASSETS_DIR);
        std::vector<std::string> problems;
        int meshes = 0;
        if (!eng::bake_scene_navigation(engine, (d / "BigLevel.json").string(), problems, meshes))
            for (auto& p : problems) std::cerr << p << '\n';
        return d.string();
    }();
    return dir;
}

// The calling thread's processor time: what a frame costs, without the time others' work on a shared
// machine took the processor away from it (which the wall-clock figures include).
double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void background_load(benchmark::State& state, const std::string& scene, bool big) {
    double longest_ms = 0, swap_ms = 0, first_ms = 0, to_first_frame_ms = 0, frames = 0;
    double longest_cpu = 0, swap_cpu = 0, first_cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = start_session(false);
        eng::Engine& e = session->engine();
        if (big) {
            e.set_scene_source(std::make_shared<eng::FileSceneSource>(e, big_level_dir()));
            auto list = e.build_list();
            list.push_back("BigLevel");
            e.set_build_list(list);
        }
        e.load_scene("MainMenu");  // a light scene runs while the level loads
        e.advance(1.0f / 60);
        state.ResumeTiming();
        const auto start = Clock::now();
        auto load = e.load_scene_async(scene);
        double longest = 0, swap = 0;
        int n = 0;
        const auto give_up = start + std::chrono::seconds(20);
        while (load && !load->done() && Clock::now() < give_up) {
            const auto t0 = Clock::now();
            const double c0 = thread_cpu_ms();
            e.advance(1.0f / 60);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            const double cpu = thread_cpu_ms() - c0;
            if (load->done()) {  // the frame at whose end the level took its place
                swap = ms;
                swap_cpu = std::max(swap_cpu, cpu);
            } else {
                longest = std::max(longest, ms);
                longest_cpu = std::max(longest_cpu, cpu);
            }
            ++n;
        }
        const auto t0 = Clock::now();
        const double c0 = thread_cpu_ms();
        e.advance(1.0f / 60);  // the level's first frame (its components' first calls, the mesh handed over)
        const auto end = Clock::now();
        first_cpu = std::max(first_cpu, thread_cpu_ms() - c0);
        const double first = std::chrono::duration<double, std::milli>(end - t0).count();
        longest_ms = std::max(longest_ms, longest);
        swap_ms = std::max(swap_ms, swap);
        first_ms = std::max(first_ms, first);
        to_first_frame_ms += std::chrono::duration<double, std::milli>(end - start).count();
        frames += n;
        if (e.scene_name() != scene) {
            state.SkipWithError(("the level did not load: scene \"" + e.scene_name() + "\"" + (load ? ", " + load->error() : ", no load")).substr(0, 400).c_str());
            break;
        }
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
    state.counters["longest_frame_while_loading_ms"] = longest_ms;
    state.counters["longest_frame_while_loading_cpu_ms"] = longest_cpu;
    state.counters["swap_frame_cpu_ms"] = swap_cpu;
    state.counters["first_level_frame_cpu_ms"] = first_cpu;
    state.counters["swap_frame_ms"] = swap_ms;
    state.counters["first_level_frame_ms"] = first_ms;
    state.counters["load_to_first_frame_ms"] = to_first_frame_ms / static_cast<double>(state.iterations());
    state.counters["frames_during_load"] = frames / static_cast<double>(state.iterations());
}

void BM_BackgroundLoadOfTheShippedLevel(benchmark::State& state) { background_load(state, "RuinsGame", false); }
void BM_BackgroundLoadOfALargeLevel(benchmark::State& state) { background_load(state, "BigLevel", true); }
BENCHMARK(BM_BackgroundLoadOfTheShippedLevel)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BackgroundLoadOfALargeLevel)->Unit(benchmark::kMillisecond)->Iterations(5);

double process_cpu_s() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// As `game --headless --autoplay` plays: the same session start, pilot and frame loop, the loads kept
// in step with the frames. A run that does not win the whole mission fails the benchmark.
void BM_WholeMissionHeadless(benchmark::State& state) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof(one), &one);  // the loading worker shares the one core
    app::Options options;
    options.headless = options.autoplay = true;
    double simulated = 0, wall = 0, cpu = 0, won = 0;
    for (auto _ : state) {
        auto session = start_session(true);
        eng::Engine& e = session->engine();
        app::Pilot pilot(e);
        const auto t0 = Clock::now();
        const double c0 = process_cpu_s();
        app::play_headless(*session, options, &pilot);
        wall += std::chrono::duration<double>(Clock::now() - t0).count();
        cpu += process_cpu_s() - c0;
        simulated += e.time();
        won += pilot.levels_won();
        if (!pilot.complete()) {
            std::ostringstream summary;
            pilot.print_summary(summary);
            state.SkipWithError(("the mission was not won: " + summary.str()).c_str());
            break;
        }
    }
    state.counters["simulated_s"] = simulated / static_cast<double>(state.iterations());
    state.counters["times_real_time"] = wall > 0 ? simulated / wall : 0;
    // Over the processor time of both threads, which a busy machine does not inflate.
    state.counters["times_real_time_cpu"] = cpu > 0 ? simulated / cpu : 0;
    state.counters["levels_won"] = won / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WholeMissionHeadless)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
