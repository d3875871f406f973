// What was heard: the order of sounds started and stopped, how long a sound lasts, and what bad
// requests leave behind (nothing but a log line).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/all.h"
#include "platform/engine/audio.h"

namespace {

using eng::AudioEvent;
using Kind = eng::AudioEvent::Kind;

// Each fixture test plays sounds through sources in an eng::Engine and then checks the engine's
// audio log instead of any output. The source helper makes an object with an AudioSource, the test
// drives it and moves the clock with advance, and summary flattens the logged events into short
// strings that can be compared as one list. Event fields that the strings leave out, such as
// volume, placement and time, are read through heard. The last test needs no engine and checks how
// clip data is parsed.
std::shared_ptr<const eng::AudioClip> clip(std::string name, float length) {
    return std::make_shared<const eng::AudioClip>(eng::AudioClip{std::move(name), length});
}

class Audio : public ::testing::Test {
protected:
    // The audio components are registered before a test body runs, so source can add an
    // AudioSource straight away.
    void SetUp() override { eng::register_audio_components(); }
    eng::AudioSource* source(const char* name, std::shared_ptr<const eng::AudioClip> c = nullptr) {
        auto* s = engine.create_object(name)->add_component<eng::AudioSource>();
        s->clip = std::move(c);
        return s;
    }
    const std::vector<AudioEvent>& heard() { return eng::audio(engine).log().events(); }
    // Writes an event as sign, clip, an optional "once" and the object's path, so a one-shot start
    // reads "+click once @Sound/Shots". A sound played at a point has an empty object name and
    // shows as "@point".
    std::vector<std::string> summary() {
        std::vector<std::string> out;
        for (auto& e : heard())
            out.push_back(std::string(e.kind == Kind::Started ? "+" : "-") + e.clip + (e.one_shot ? " once" : "") +
                          " @" + (e.object.empty() ? "point" : e.object));
        return out;
    }
    eng::Engine engine;
};

TEST_F(Audio, LogKeepsEverySoundInOrder) {
    auto music = clip("menu", 30), click = clip("click", 0.2f), pickup = clip("pickup", 1);
    auto* loop = source("Sound/Loop", music);
    loop->loop = true;
    auto* shots = source("Sound/Shots");
    shots->set_volume(0.5f);

    loop->play();
    shots->play_one_shot(click, 0.5f);
    eng::play_clip_at_point(engine, pickup, {1, 2, 3}, 0.75f, 1, 1, 1, 500);
    loop->play();  // a restart is a stop and a start
    // Only 0.1 s passes, less than the 0.2 s click and the 1 s pickup, so neither ends by itself:
    // the click's end comes from the stop below, and the pickup has no end in the list.
    engine.advance(0.1f);
    shots->stop();  // the click is still sounding
    loop->stop();
    loop->stop();  // nothing left to stop

    EXPECT_EQ(summary(), (std::vector<std::string>{"+menu @Sound/Loop", "+click once @Sound/Shots", "+pickup once @point",
                                                   "-menu @Sound/Loop", "+menu @Sound/Loop", "-click once @Sound/Shots",
                                                   "-menu @Sound/Loop"}));
    const auto& e = heard();
    EXPECT_FLOAT_EQ(e[1].volume, 0.25f) << "one-shot volume scales the source's";
    EXPECT_TRUE(e[0].loop);
    EXPECT_EQ(e[2].placement.position, (eng::Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(e[2].volume, 0.75f);
    EXPECT_FLOAT_EQ(e[2].placement.spatial_blend, 1);
    EXPECT_FLOAT_EQ(e[2].placement.max_distance, 500);
    // Event 5 is the click's stop, made after the 0.1 s advance.
    EXPECT_NEAR(e[5].time, 0.1, 1e-6);
}

TEST_F(Audio, ClipLastsItsLengthOnTheUnscaledClock) {
    struct Case {
        const char* what;
        bool loop;
        float pitch, time_scale, seconds;
        bool playing;
    };
    // The 2 s clip sounds for length divided by pitch: 1 s at pitch 2, so 1.1 s is past its end,
    // and 4 s at pitch 0.5, so 3.9 s is still within it.
    const Case cases[] = {
        {"within the clip", false, 1, 1, 1.9f, true},
        {"after the clip", false, 1, 1, 2.1f, false},
        {"looping never ends", true, 1, 1, 100, true},
        {"paused game still hears it end", false, 1, 0, 2.1f, false},
        {"double pitch halves it", false, 2, 1, 1.1f, false},
        {"half pitch doubles it", false, 0.5f, 1, 3.9f, true},
    };
    for (const auto& c : cases) {
        // A new engine for each case keeps one case's time scale and clock out of the next.
        eng::Engine e;
        auto* s = e.create_object("s")->add_component<eng::AudioSource>();
        s->clip = clip("shot", 2);
        s->loop = c.loop;
        s->set_pitch(c.pitch);
        e.set_time_scale(c.time_scale);
        s->play();
        e.advance(c.seconds);
        EXPECT_EQ(s->is_playing(), c.playing) << c.what;
    }
}

TEST_F(Audio, SilencedWhenItsObjectGoesInactive) {
    auto* s = source("Enemy", clip("alarm", 10));
    s->play();
    s->object().set_active(false);
    EXPECT_FALSE(s->is_playing());
    EXPECT_EQ(summary(), (std::vector<std::string>{"+alarm @Enemy", "-alarm @Enemy"}));
    s->play();  // refused while inactive
    // Still the one start and one stop from before, so the refused play left no event.
    EXPECT_EQ(heard().size(), 2u);
}

TEST_F(Audio, BadRequestsAreLoggedAndChangeNothing) {
    auto* s = source("s");
    s->play();
    s->play_one_shot(nullptr);
    eng::play_clip_at_point(engine, nullptr, {});
    EXPECT_TRUE(heard().empty());
    EXPECT_GE(engine.log().lines().size(), 3u);

    struct Case {
        float set, expect;
    };
    // Values outside 0 to 1 are clamped. For the not-a-number case the expected 1 is also the
    // volume set just before it.
    const Case volumes[] = {{0.3f, 0.3f}, {-1, 0}, {4, 1}, {std::nanf(""), 1}};
    for (const auto& c : volumes) {
        s->set_volume(1);
        s->set_volume(c.set);
        EXPECT_FLOAT_EQ(s->volume(), c.expect) << c.set;
    }
}

TEST_F(Audio, PlayWhenEnabledStartsOnEachActivation) {
    auto* s = source("Music", clip("theme", 60));
    s->play_when_enabled = true;
    s->object().set_active(false);
    s->object().set_active(true);
    EXPECT_TRUE(s->is_playing());
    // The flag is set while the source is already active and starts nothing then; the single start
    // comes from the reactivation.
    EXPECT_EQ(summary(), (std::vector<std::string>{"+theme @Music"}));
}

// A source bound to a preference (the menus' sound-effects switch: 0 on, 1 off) starts nothing,
// neither its clip nor a one-shot, while the preference is off; a missing preference reads 0 (on).
TEST_F(Audio, SourceSwitchedOffByItsPreferenceStartsNothing) {
    auto* s = source("UI/Back", clip("back", 0.25f));
    s->silent_while_pref = "IsSoundOn";
    struct Case {
        int pref;  // -1: not stored
        std::vector<std::string> heard;
    };
    const Case cases[] = {{-1, {"+back @UI/Back", "+tick once @UI/Back"}},
                          {0, {"+back @UI/Back", "+tick once @UI/Back"}},
                          {1, {}}};
    for (const auto& c : cases) {
        // The engine is shared by the cases, so the "not stored" case has to come first, before a
        // value is written.
        if (c.pref >= 0) engine.prefs().set_int("IsSoundOn", c.pref);
        eng::audio(engine).log().clear();
        s->play();
        s->play_one_shot(clip("tick", 0.1f));
        EXPECT_EQ(summary(), c.heard) << c.pref;
        EXPECT_EQ(s->is_playing(), c.pref != 1) << c.pref;
        // Without this stop the next case's play would be a restart and log an extra stop first.
        s->stop();
    }
    EXPECT_TRUE(engine.log().lines().empty()) << "switched off is not a fault";
}

TEST(AudioClipAsset, NeedsALength) {
    using M = eng::Value::Map;
    struct Case {
        eng::Value data;
        bool ok;
    };
    // The length must be a positive number, and a key the asset does not know, such as "loop", is
    // refused even beside a good length.
    const Case cases[] = {{M{{"length", 1.5}}, true}, {M{}, false}, {M{{"length", -1}}, false},
                          {M{{"length", "long"}}, false}, {M{{"length", 1}, {"loop", true}}, false}};
    for (const auto& c : cases) {
        std::string error;
        auto a = eng::AudioClip::parse("shot", c.data, error);
        EXPECT_EQ(a != nullptr, c.ok) << error;
        // The error text is filled exactly when parsing fails.
        EXPECT_EQ(error.empty(), c.ok);
        if (a) {
            EXPECT_FLOAT_EQ(a->length, 1.5f);
        }
    }
}

}  // namespace
