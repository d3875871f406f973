// Memory over level replays: the level scene loaded again and again in one session, a few frames each,
// as a player retrying a level does. The session's recordings (log, sounds, speech, indicator events)
// fill up to their bounds in the first half; from then on the heap in use and the resident size must
// stay flat. Reports both at the half and at the end.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>
#include <string>

#include "app/session.h"

namespace {

double heap_mb() { return static_cast<double>(mallinfo2().uordblks) / (1 << 20); }

double resident_mb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4096 / (1 << 20);
}

void BM_level_reloads(benchmark::State& state) {
    const int loads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        app::Options options;
        options.prefs_path = ":memory:";
        options.scene = "RuinsGame";
        std::string error;
        auto session = app::Session::start(options, error);
        if (!session) {
            state.SkipWithError(error.c_str());
            return;
        }
        eng::Engine& engine = session->engine();
        engine.log().set_sink(nullptr);  // keep the lines, but off the terminal
        double heap_first = 0, heap_early = 0, resident_early = 0;
        for (int i = 0; i < loads; ++i) {
            if (!engine.load_scene("RuinsGame")) {
                state.SkipWithError("the level did not load");
                return;
            }
            for (int f = 0; f < 5; ++f) engine.advance(1.0f / 60);
            if (i == 100) heap_first = heap_mb();
            if (i == loads / 2) {
                heap_early = heap_mb();
                resident_early = resident_mb();
            }
        }
        state.counters["heap_MB_at_100"] = heap_first;
        state.counters["heap_MB_at_half"] = heap_early;
        state.counters["heap_MB_at_end"] = heap_mb();
        state.counters["rss_MB_at_half"] = resident_early;
        state.counters["rss_MB_at_end"] = resident_mb();
        state.counters["log_lines"] = static_cast<double>(engine.log().lines().size());
    }
}
BENCHMARK(BM_level_reloads)->Arg(5000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
