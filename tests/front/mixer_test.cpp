// The mixer without a sound card: which of the audio log's sounds end up in the samples, and how loud.
#include <gtest/gtest.h>

#include <cmath>

#include "app/content.h"
#include "front/mixer.h"
#include "platform/engine/all.h"
#include "platform/engine/audio.h"

namespace {

// Drives the mixer by hand, with no sound device pulling samples. Sounds started on the engine
// reach the mixer through update, which also takes the listener's position; mix then renders the
// voices and moves them forward. So a change to a sound, the volume or the listener needs an
// update before peak can show it.
class Mixing : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto& p : app::install_content(engine, std::string(SHOOTER_SOURCE_DIR) + "/tests/front/fixtures")) ADD_FAILURE() << p;
        tone = engine.assets().find<eng::AudioClip>("tone");
        ASSERT_TRUE(tone);
    }
    // The loudest sample of the next frames mixed.
    float peak(int frames = 2048) {
        // Two samples a frame, one per channel: 2048 frames need 4096 floats.
        std::vector<float> out(static_cast<std::size_t>(frames) * 2);
        mixer.mix(out.data(), frames);
        float m = 0;
        for (float x : out) m = std::max(m, std::fabs(x));
        return m;
    }

    eng::Engine engine;
    front::Mixer mixer{std::string(SHOOTER_SOURCE_DIR) + "/tests/front/fixtures/clips", [](const std::string&) {}};
    std::shared_ptr<const eng::AudioClip> tone;
};

TEST_F(Mixing, SoundsAtAPointFadeWithDistanceFromTheListener) {
    eng::play_clip_at_point(engine, tone, {0, 0, 3}, 1, 1, 1, 1, 10);
    eng::play_clip_at_point(engine, tone, {0, 0, 50}, 1, 1, 1, 1, 10);  // beyond its max distance
    mixer.update(engine, {});
    const float both = peak();
    EXPECT_GT(both, 0.05f);
    EXPECT_LT(both, 0.3f) << "three metres off with a min distance of 1 is quieter than full";

    eng::play_clip_at_point(engine, tone, {0, 0, 50}, 1, 1, 1, 1, 10);
    // With the listener at z = 100 the two places are 97 and 50 units away, both past the max
    // distance of 10, so exact silence is expected.
    mixer.update(engine, {0, 0, 100});  // both voices now far away
    EXPECT_EQ(peak(), 0);

    eng::play_clip_at_point(engine, tone, {0, 0, 50}, 1, 0, 1, 1, 10);  // flat: distance does not count
    mixer.update(engine, {0, 0, 100});
    EXPECT_GT(peak(), 0.3f);
}

TEST_F(Mixing, TheListenerVolumeMuteAndStopsAreHeard) {
    eng::Object* o = engine.create_object("Music");
    auto* source = o->add_component<eng::AudioSource>();
    source->clip = tone;
    source->loop = true;
    source->play();
    mixer.update(engine, {});
    EXPECT_GT(peak(8000), 0.3f);
    EXPECT_GT(peak(48000), 0.3f) << "a loop goes on past its clip's end";

    eng::audio(engine).set_listener_volume(0.25f);
    mixer.update(engine, {});
    const float quarter = peak();
    EXPECT_GT(quarter, 0.05f);
    EXPECT_LT(quarter, 0.15f);
    eng::audio(engine).muted = true;
    mixer.update(engine, {});
    EXPECT_EQ(peak(), 0);
    // Unmuted again so that the silence checked below can come only from the stop.
    eng::audio(engine).muted = false;

    source->stop();
    mixer.update(engine, {});
    EXPECT_EQ(mixer.voices(), 0u);
    EXPECT_EQ(peak(), 0);
    // The tally per clip outlives the voice that made it.
    EXPECT_GT(mixer.heard()["tone"], 0);
}

TEST_F(Mixing, ABurstOfOneShotsIsBoundedAndEndsOnItsOwn) {
    eng::Object* o = engine.create_object("Gun");
    auto* source = o->add_component<eng::AudioSource>();
    for (int i = 0; i < 200; ++i) source->play_one_shot(tone);
    mixer.update(engine, {});
    EXPECT_LE(mixer.voices(), front::max_voices);
    // Called for its effect, not its result: mixing itself retires finished voices, as no update
    // comes before the next count.
    peak(48000);  // a second: longer than the clip
    EXPECT_EQ(mixer.voices(), 0u);
}

}  // namespace
