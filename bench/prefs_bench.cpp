// Latency of durable preference writes to a real file, and of cached reads.
#include "engine/prefs/open_prefs.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A store in a fresh temporary folder, removed with it.
class TempStore {
public:
    TempStore() {
        std::string pattern = (fs::temp_directory_path() / "prefs-bench-XXXXXX").string();
        // mkdtemp fills in the X characters inside pattern's own buffer, so the folder's real name
        // can be copied only after the call; on failure dir_ stays empty.
        if (mkdtemp(pattern.data())) dir_ = pattern;
        prefs_ = eng::open_prefs((dir_ / "prefs.sqlite").string(),
                                 [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    }
    ~TempStore() {
        // The store goes before its folder does; left to member destruction, it would outlive the
        // removal below.
        prefs_.reset();
        // With an error code remove_all reports a failed deletion here instead of throwing out of
        // the destructor.
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    eng::Prefs& prefs() { return *prefs_; }

private:
    fs::path dir_;
    std::unique_ptr<eng::Prefs> prefs_;
};

void BM_set_int(benchmark::State& state) {
    TempStore store;
    int value = 0;
    for (auto _ : state) store.prefs().set_int("video.width", ++value);  // a new value each time, so it hits disk
}

void BM_set_float(benchmark::State& state) {
    TempStore store;
    float value = 0.0f;
    // Quarter steps are exact in binary, so the first writes are 0.25, 0.5 and 0.75, unrounded.
    for (auto _ : state) store.prefs().set_float("audio.volume", value += 0.25f);
}

void BM_get_int(benchmark::State& state) {
    TempStore store;
    // Filled before the timed loop, so the writes stay out of the read figure.
    for (int i = 0; i < 200; ++i) store.prefs().set_int("key." + std::to_string(i), i);
    for (auto _ : state) benchmark::DoNotOptimize(store.prefs().get_int("key.120"));
}

// A won level: unlock and reward in one commit.
void BM_win_together(benchmark::State& state) {
    TempStore store;
    int levels = 0;
    for (auto _ : state) {
        // Raised before the writes: the third pass stores 3, 4 and 300.
        ++levels;
        store.prefs().write_together([&] {
            store.prefs().set_int("TotalLevels", levels);
            store.prefs().set_int("unLockLevels", levels + 1);
            store.prefs().set_int("TotalCash", levels * 100);
        });
    }
}

BENCHMARK(BM_set_int)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_set_float)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
// No unit is set, so reads appear in the library's default nanoseconds.
BENCHMARK(BM_get_int)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_win_together)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
