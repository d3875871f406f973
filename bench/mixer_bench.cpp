// The mixer's cost per second of audio with every one of its 48 voices playing the shipped clips: the
// level music, and looping sounds placed around the listener, half of them at another pitch (the
// interpolating path), with speech over it all half the time. No sound card: the benchmark calls the
// mixing the audio callback would. One iteration mixes one second in blocks of 1024 frames.
//   counter core_percent: share of one core the mixing takes;   target: under 2 %
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "front/mixer.h"
#include "platform/engine/all.h"

namespace {

void BM_MixOneSecondWith48Voices(benchmark::State& state) {
    eng::Engine engine;
    front::Mixer mixer(std::string(SHOOTER_SOURCE_DIR) + "/assets/clips", [](const std::string&) {});
    auto clip = [&](const char* name) {
        auto c = std::make_shared<eng::AudioClip>();
        c->name = name;
        c->length = 1;
        engine.assets().add<eng::AudioClip>(name, c);
        return c;
    };
    const char* shots[] = {"shot_ak47", "shot_m4", "shot_mp5", "shot_pistol", "shot_shotgun", "enemy_fire",
                           "footstep_sand1", "impact_stone1", "heli_rotor", "horse_gallop"};
    auto* music = engine.create_object("Music")->add_component<eng::AudioSource>();
    music->clip = clip("music_ingame");
    music->loop = true;
    music->play();
    for (std::size_t i = 1; i < front::max_voices; ++i) {
        eng::Object* o = engine.create_object("Source" + std::to_string(i));
        const float angle = static_cast<float>(i) * 0.7f;
        o->set_position({8 * std::cos(angle), 0, 8 * std::sin(angle)});
        auto* s = o->add_component<eng::AudioSource>();
        s->clip = clip(shots[i % std::size(shots)]);
        s->loop = true;
        s->spatial_blend = 1;
        s->max_distance = 100;
        s->set_pitch(i % 2 ? 1.0f : 1.12f);
        s->play();
    }
    mixer.update(engine, {});
    if (mixer.voices() != front::max_voices) state.SkipWithError("the shipped clips did not all load");
    const std::vector<short> speech(16000 / 2, 3000);  // half a second of voice at 16 kHz
    std::vector<float> out(2 * 1024);
    double mixing = 0, audio = 0;
    for (auto _ : state) {
        mixer.queue_speech(speech, 16000);
        const auto start = std::chrono::steady_clock::now();
        for (int block = 0; block < front::mix_rate / 1024; ++block) mixer.mix(out.data(), 1024);
        mixing += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        audio += static_cast<double>(front::mix_rate / 1024 * 1024) / front::mix_rate;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = static_cast<double>(mixer.voices());
    state.counters["core_percent"] = audio > 0 ? 100 * mixing / audio : 0;
}
BENCHMARK(BM_MixOneSecondWith48Voices)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
