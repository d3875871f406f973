// The mixer without a sound card: which of the audio log's sounds end up in the samples, how loud and on
// which side; the limiter, the ducking, the voice table and the clip files it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/content.h"
#include "front/mixer.h"
#include "platform/engine/all.h"
#include "platform/engine/audio.h"

namespace {

namespace fs = std::filesystem;

// WAV fields are little-endian, so the low byte goes first: 0x1234 is appended as 34 12. put32
// builds on this by writing its low half before its high half.
void put16(std::string& s, unsigned v) { s += static_cast<char>(v & 0xff), s += static_cast<char>(v >> 8 & 0xff); }
void put32(std::string& s, std::uint32_t v) { put16(s, v & 0xffff), put16(s, v >> 16); }

constexpr unsigned pcm16 = 1, mulaw = 7;  // WAV format tags

// The G.711 mu-law byte of a 16-bit sample, as the page's packed clips hold them.
unsigned mulaw_byte(int sample) {
    // Mu-law stores sign and magnitude, not two's complement, so the sign is split off here and
    // the rest works on the absolute value.
    const unsigned sign = sample < 0 ? 0x80 : 0;
    // The bias of 0x84 guarantees that bit 7 or a higher one is set, so the search below always
    // ends on a set bit, at exponent 0 if need be. The clamp keeps the biased sum at or below
    // 32767, whose top bit is the one exponent 7 stands for.
    const int magnitude = std::min(std::abs(sample), 32635) + 0x84;
    int exponent = 7;
    while (exponent > 0 && !(magnitude & (0x80 << exponent))) --exponent;
    // Takes the four bits just below the leading one. For sample 1000 the magnitude is 1132, the
    // leading bit 0x400 gives exponent 3, and 1132 >> 6 is 17, which leaves mantissa 1.
    const auto mantissa = static_cast<unsigned>(magnitude >> (exponent + 3)) & 0x0F;
    // The format stores the bits inverted, so 1000 becomes ~0x31, that is 0xCE, and silence
    // becomes 0xFF.
    return ~(sign | static_cast<unsigned>(exponent) << 4 | mantissa) & 0xFF;
}

// A WAV of a sine in 16-bit PCM or 8-bit mu-law; declared_bytes, when given, is what the header claims
// the samples take, and bits, when given, what it claims a sample has.
std::string wav(int rate, int channels, double seconds, double frequency, double amplitude, long declared_bytes = -1,
                unsigned tag = pcm16, unsigned bits = 0) {
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    const unsigned width = tag == mulaw ? 1 : 2;
    std::string samples;
    for (std::uint32_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            // The value does not depend on the channel, so a stereo clip carries the same signal
            // on both sides and any difference in a measurement comes from the mixer.
            const auto v = static_cast<short>(32767 * amplitude * std::sin(2 * M_PI * frequency * i / rate));
            if (tag == mulaw)
                samples += static_cast<char>(mulaw_byte(v));
            else
                put16(samples, static_cast<unsigned>(v) & 0xffff);
        }
    // The claim goes into both size fields of the header while the samples appended at the end
    // stay as they are. That is how a header can promise more than the file holds.
    const auto data = declared_bytes >= 0 ? static_cast<std::uint32_t>(declared_bytes) : static_cast<std::uint32_t>(samples.size());
    std::string s = "RIFF";
    // The RIFF size counts what follows this field: 36 bytes of remaining header plus the samples.
    put32(s, 36 + data);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, tag);
    put16(s, static_cast<unsigned>(channels));
    put32(s, static_cast<std::uint32_t>(rate));
    put32(s, static_cast<std::uint32_t>(rate * channels) * width);
    put16(s, static_cast<unsigned>(channels) * width);
    // Overriding bits leaves the byte rate and block size above at their true width, so the header
    // then contradicts itself.
    put16(s, bits ? bits : 8 * width);
    s += "data";
    put32(s, data);
    return s + samples;
}

struct Measure {
    float peak = 0, left = 0, right = 0;  // loudest sample; root mean square of each channel
};

// A mixer on clips written to a folder of its own, and an engine whose asset index names them.
class Rig {
public:
    Rig() {
        // The process id keeps test processes running side by side apart, and the counter does the
        // same for several Rigs within one process, so no Rig deletes another's clips.
        static int made = 0;
        folder = fs::temp_directory_path() / ("mixer_test_" + std::to_string(::getpid()) + "_" + std::to_string(++made));
        fs::create_directories(folder);
        clip("tone", wav(8000, 1, 0.5, 440, 0.37));   // an 8 kHz clip, converted to the mixing rate
        clip("loud", wav(48000, 1, 1.0, 220, 1.0));   // full scale
        clip("music", wav(44100, 2, 1.0, 330, 0.5));  // a stereo loop at another rate
        // The callback holds this, so a Rig must stay where it was built. The list of warnings is
        // declared before the mixer and therefore outlives it.
        mixer = std::make_unique<front::Mixer>(folder.string(), [this](const std::string& w) { warnings.push_back(w); });
    }
    ~Rig() {
        // Members are destroyed after this body has run, so without the reset the mixer would
        // still exist while its folder is being removed.
        mixer.reset();
        fs::remove_all(folder);
    }

    // Writes the file and registers an asset of the same name, which is what ties the two
    // together. The length is the engine's own figure and is not taken from the bytes: "tone"
    // lasts half a second in its file but is registered with 1.
    std::shared_ptr<const eng::AudioClip> clip(const std::string& name, const std::string& bytes, float length = 1) {
        std::ofstream(folder / (name + ".wav"), std::ios::binary) << bytes;
        auto c = std::make_shared<eng::AudioClip>();
        c->name = name;
        c->length = length;
        engine.assets().add<eng::AudioClip>(name, c);
        return c;
    }
    std::shared_ptr<const eng::AudioClip> asset(const std::string& name) { return engine.assets().find<eng::AudioClip>(name); }
    // Creates the source without starting it; the caller plays it and then updates the mixer. The
    // engine owns the object, so the pointer is good as long as the Rig's engine keeps it.
    eng::AudioSource* source(const std::string& name, const std::string& clip_name, bool loop) {
        auto* s = engine.create_object(name)->add_component<eng::AudioSource>();
        s->clip = asset(clip_name);
        s->loop = loop;
        return s;
    }
    // Measuring moves the mixer on by that many frames, so consecutive calls hear consecutive
    // stretches of sound: 4800 frames are a tenth of a second at 48 kHz. The count must be above
    // zero, since the mean divides by it.
    Measure measure(int frames) {
        std::vector<float> out(static_cast<std::size_t>(frames) * 2);
        // Samples are interleaved left and right, hence the factor of two in the offset. The last
        // block is cut short so that the buffer is not overrun.
        for (int at = 0; at < frames; at += 1024) mixer->mix(out.data() + 2 * at, std::min(1024, frames - at));
        Measure m;
        double l = 0, r = 0;
        for (int i = 0; i < frames; ++i) {
            m.peak = std::max({m.peak, std::fabs(out[2 * i]), std::fabs(out[2 * i + 1])});
            l += out[2 * i] * out[2 * i];
            r += out[2 * i + 1] * out[2 * i + 1];
        }
        m.left = static_cast<float>(std::sqrt(l / frames));
        m.right = static_cast<float>(std::sqrt(r / frames));
        return m;
    }

    fs::path folder;
    eng::Engine engine;
    std::vector<std::string> warnings;
    std::unique_ptr<front::Mixer> mixer;
};

TEST(Mixing, TheSumOfTheSoundsAsHeardByTheListener) {
    struct Case {
        const char* what;
        std::function<void(Rig&)> start;  // starts sounds and updates the mixer
        std::function<void(const Measure& before, const Measure& after, Rig&)> check;
    };
    const Case cases[] = {
        {"a loud sum stays within full scale and stays loud",
         [](Rig& t) {
             // All 24 carry the same sine and start in the same update, so their peaks coincide
             // and the sum goes far past full scale without a limiter.
             for (int i = 0; i < 24; ++i) t.source("Gun" + std::to_string(i), "loud", false)->play_one_shot(t.asset("loud"));
             t.mixer->update(t.engine, {});
         },
         [](const Measure&, const Measure& m, Rig&) {
             EXPECT_LE(m.peak, front::limiter_ceiling + 1e-4f);
             // The lower bound matters as much as the ceiling: a mixer that fell silent or turned
             // everything down hard would pass the first check alone.
             EXPECT_GT(m.peak, 0.9f);
         }},
        {"a sound on the listener's left is louder in the left channel",
         [](Rig& t) {
             eng::play_clip_at_point(t.engine, t.asset("tone"), {-4, 0, 1}, 1, 1, 1, 1, 50);
             t.mixer->update(t.engine, {});
         },
         [](const Measure&, const Measure& m, Rig&) {
             EXPECT_GT(m.left, 3 * m.right);
             EXPECT_GT(m.right, 0) << "the far ear still hears it a little";
         }},
        {"the same sound with the listener turned round is on the right",
         [](Rig& t) {
             eng::play_clip_at_point(t.engine, t.asset("tone"), {-4, 0, 1}, 1, 1, 1, 1, 50);
             // The sound sits exactly where the previous case puts it, so a change of side can
             // come from nothing but the listener's orientation.
             t.mixer->update(t.engine, {{0, 0, 0}, {-1, 0, 0}});
         },
         [](const Measure&, const Measure& m, Rig&) { EXPECT_GT(m.right, 3 * m.left); }},
        {"speech ducks the music, which comes back when the voice is done",
         [](Rig& t) {
             t.source("Music", "music", true)->play();
             t.mixer->update(t.engine, {});
         },
         [](const Measure& before, const Measure&, Rig& t) {
             // With silent samples the voice adds nothing to the level, so the ratio below
             // measures the music alone.
             t.mixer->queue_speech(std::vector<short>(16000, 0), 16000);  // a second of a silent voice
             t.measure(9600);                                           // the duck takes effect
             // This window covers 0.2 to 0.4 s after the speech was queued, well inside its one
             // second.
             const Measure under = t.measure(9600);
             EXPECT_NEAR(under.left / before.left, front::music_under_speech, 0.05f);
             // The voice has 0.6 s left at this point, which leaves 1.4 s of these two seconds for
             // the music to rise again.
             t.measure(48000 + 48000);  // the voice ends, the music comes back
             EXPECT_NEAR(t.measure(9600).left / before.left, 1, 0.05f);
         }},
        {"a full voice table keeps the music and the speech",
         [](Rig& t) {
             t.source("Music", "music", true)->play();
             t.mixer->update(t.engine, {});
         },
         [](const Measure& before, const Measure&, Rig& t) {
             for (int i = 0; i < 120; ++i) t.source("Gun" + std::to_string(i), "tone", false)->play_one_shot(t.asset("tone"), 0.5f);
             // 1600 samples at 16 kHz last 0.1 s, the same stretch as the 4800 frames measured
             // below.
             t.mixer->queue_speech(std::vector<short>(1600, 8000), 16000);
             t.mixer->update(t.engine, {});
             EXPECT_EQ(t.mixer->voices(), front::max_voices);
             const auto names = t.mixer->sounding();
             EXPECT_EQ(std::count(names.begin(), names.end(), "music"), 1);
             t.measure(4800);
             EXPECT_GT(t.mixer->heard()["speech"], 0);
             EXPECT_EQ(t.warnings.size(), 1u) << "one line when the table first fills";
             t.measure(48000);  // the one-shots end, the music plays on at its level
             EXPECT_EQ(t.mixer->sounding(), std::vector<std::string>{"music"});
             EXPECT_NEAR(t.measure(9600).left / before.left, 1, 0.05f);
         }},
        {"when the table is full the quietest one-shot gives way, and a quieter newcomer is not started",
         [](Rig& t) {
             // Voice 7 is made the quietest on purpose, as the one to be replaced. The tones last
             // half a second, so after the tenth of a second measured before the check the table
             // is still full.
             for (std::size_t i = 0; i < front::max_voices; ++i)
                 t.source("Gun" + std::to_string(i), "tone", false)->play_one_shot(t.asset("tone"), i == 7 ? 0.1f : 0.8f);
             t.mixer->update(t.engine, {});
         },
         [](const Measure&, const Measure&, Rig& t) {
             // At 0.05 this is below even voice 7's 0.1, while the shot after it is louder than
             // everything in the table.
             t.source("Faint", "tone", false)->play_one_shot(t.asset("tone"), 0.05f);
             t.source("Shot", "loud", false)->play_one_shot(t.asset("loud"), 1);
             t.mixer->update(t.engine, {});
             const auto names = t.mixer->sounding();
             EXPECT_EQ(names.size(), front::max_voices);
             EXPECT_EQ(std::count(names.begin(), names.end(), "loud"), 1) << "the loud newcomer took the quietest's place";
             EXPECT_EQ(std::count(names.begin(), names.end(), "tone"), static_cast<long>(front::max_voices) - 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh Rig for each case keeps voices, ducking and warnings from carrying over into the
        // next.
        Rig rig;
        c.start(rig);
        const Measure first = rig.measure(4800);
        // Both arguments are the same measurement, taken over the first 4800 frames. A check that
        // needs a later level takes it itself through the Rig.
        c.check(first, first, rig);
    }
}

TEST(Mixing, SoundsAtAPointFadeWithDistanceFromTheListener) {
    Rig rig;
    eng::play_clip_at_point(rig.engine, rig.asset("tone"), {0, 0, 3}, 1, 1, 1, 1, 10);
    eng::play_clip_at_point(rig.engine, rig.asset("tone"), {0, 0, 50}, 1, 1, 1, 1, 10);  // beyond its max distance
    rig.mixer->update(rig.engine, {});
    const float both = rig.measure(2048).peak;
    EXPECT_GT(both, 0.05f);
    // The clip peaks at 0.37, so anything under 0.3 shows that distance has taken its share.
    EXPECT_LT(both, 0.3f) << "three metres off with a min distance of 1 is quieter than full";

    eng::play_clip_at_point(rig.engine, rig.asset("tone"), {0, 0, 50}, 1, 1, 1, 1, 10);
    rig.mixer->update(rig.engine, {{0, 0, 100}});  // every voice now far away
    // measure() splits 1100 frames into a block of 1024 and one of 76, and the latter is longer
    // than the 48 frames a millisecond takes. About 3100 frames have passed by then, far fewer
    // than the tones' 24000, so the silence is due to distance and not to clips that ended.
    rig.measure(1100);  // the gains glide to their new level within a block, and the look-ahead lets out the rest
    EXPECT_EQ(rig.measure(2048).peak, 0);

    eng::play_clip_at_point(rig.engine, rig.asset("tone"), {0, 0, 50}, 1, 0, 1, 1, 10);  // flat: distance does not count
    rig.mixer->update(rig.engine, {{0, 0, 100}});
    // The earlier voices are out of range, so this peak is the flat sound's own, close to the
    // clip's 0.37.
    EXPECT_GT(rig.measure(2048).peak, 0.3f);
}

TEST(Mixing, TheListenerVolumeMuteAndStopsAreHeard) {
    Rig rig;
    auto* music = rig.source("Music", "tone", true);
    music->play();
    rig.mixer->update(rig.engine, {});
    EXPECT_GT(rig.measure(8000).peak, 0.3f);
    EXPECT_GT(rig.measure(48000).peak, 0.3f) << "a loop goes on past its clip's end";

    eng::audio(rig.engine).set_listener_volume(0.25f);
    rig.mixer->update(rig.engine, {});
    rig.measure(1024);
    const float quarter = rig.measure(2048).peak;
    // A quarter of 0.37 is about 0.09, which these bounds enclose. By now 57024 frames have
    // played, over twice the clip's 24000, so the lower bound also needs the loop to be still
    // running.
    EXPECT_GT(quarter, 0.05f);
    EXPECT_LT(quarter, 0.15f);
    eng::audio(rig.engine).muted = true;
    rig.mixer->update(rig.engine, {});
    rig.measure(1100);
    EXPECT_EQ(rig.measure(2048).peak, 0);
    // Sound is switched back on before the stop, so that the silence checked below is the stop's
    // doing.
    eng::audio(rig.engine).muted = false;

    music->stop();
    rig.mixer->update(rig.engine, {});
    EXPECT_EQ(rig.mixer->voices(), 0u);
    rig.measure(1024);  // the limiter's millisecond of look-ahead drains
    EXPECT_EQ(rig.measure(2048).peak, 0);
    // The record of what was heard outlives the voice itself, which is already gone from the
    // table.
    EXPECT_GT(rig.mixer->heard()["tone"], 0);
}

TEST(Mixing, AClipAtAnotherRateIsConvertedToItsOwnLength) {
    Rig rig;
    rig.source("Gun", "tone", false)->play_one_shot(rig.asset("tone"));
    rig.mixer->update(rig.engine, {});
    int frames = 0;
    std::vector<float> out(2 * 480);
    // The cap of two seconds lets the test fail instead of hanging if the voice never ends.
    while (rig.mixer->voices() > 0 && frames < 96000) {
        rig.mixer->mix(out.data(), 480);
        frames += 480;
    }
    // 4000 samples at 8 kHz become 24000 frames at 48 kHz. The count moves in steps of 480, hence
    // a tolerance of one step.
    EXPECT_NEAR(frames, 24000, 480) << "half a second at 8 kHz lasts half a second at the mixing rate";
}

TEST(Mixing, AClipPackedAsMuLawSoundsAsLongAndAsLoudAsItsSixteenBitOriginal) {
    struct Heard {
        int frames = 0;
        float level = 0;  // root mean square of the first quarter second
    };
    auto hear = [](const std::string& bytes) {
        // Both recordings use the same clip name, so each gets a Rig of its own.
        Rig rig;
        rig.clip("clip", bytes);
        rig.source("Gun", "clip", false)->play_one_shot(rig.asset("clip"));
        rig.mixer->update(rig.engine, {});
        Heard h;
        h.level = rig.measure(12000).left;
        // Counting starts at 12000 because the level measurement above has already played that
        // much.
        for (h.frames = 12000; rig.mixer->voices() > 0 && h.frames < 96000; h.frames += 480) rig.measure(480);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(rig.warnings.empty()) << rig.warnings.front();
        return h;
    };
    const Heard original = hear(wav(48000, 1, 0.5, 440, 0.37));
    const Heard packed = hear(wav(48000, 1, 0.5, 440, 0.37, -1, mulaw));
    EXPECT_GT(original.level, 0.1f);
    // Mu-law rounds each sample, so the levels are compared within two percent and not for
    // equality.
    EXPECT_NEAR(packed.level, original.level, 0.02f * original.level);
    EXPECT_NEAR(packed.frames, original.frames, 480);
}

TEST(Mixing, ClipFilesOutsideTheLimitsAreRefusedInOneLineAndPlaySilent) {
    Rig rig;
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    std::string oversized = wav(8000, 1, 0.1, 440, 0.5);
    // The WAV in front is well formed and its header still truthful; the padding takes the file
    // one byte past the limit, so size alone is the reason to refuse it.
    oversized.resize(front::max_clip_bytes + 1, '\0');
    // Each file breaks one rule and keeps clear of the others. The 61 s of PCM, for example, take
    // 976000 bytes, far below the size limit, and the lying header sits on 80 frames of two bytes,
    // the 160 its message must name.
    const Case cases[] = {
        {"oversized", oversized, "more than the 8 MiB a clip may have"},
        {"endless", wav(8000, 1, 61, 440, 0.5), "more than the 60 s a clip may last"},
        {"lying", wav(8000, 1, 0.01, 440, 0.5, 40'000'000), "declares 40000000 bytes of samples but holds only 160"},
        {"noise", "RIFX and then nothing a WAV reader would take", "is not a WAV file"},
        {"endless_mulaw", wav(8000, 1, 61, 440, 0.5, -1, mulaw), "more than the 60 s a clip may last"},
        {"wide_mulaw", wav(8000, 1, 0.1, 440, 0.5, -1, mulaw, 16), "cannot be decoded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The Rig is shared by the cases, so the list is emptied for the count of one to hold for
        // each file.
        rig.warnings.clear();
        auto* s = rig.source(c.name, c.name, false);
        // source() looked the name up before the asset was registered, so the clip has to be set
        // here, once the file and its asset exist.
        s->clip = rig.clip(c.name, c.bytes);
        s->play();
        s->play_one_shot(s->clip);  // a second start of the same clip is not reported again
        rig.mixer->update(rig.engine, {});
        // This must be an ASSERT, since the lines below index the first warning.
        ASSERT_EQ(rig.warnings.size(), 1u);
        EXPECT_NE(rig.warnings[0].find(c.name + std::string(".wav")), std::string::npos) << rig.warnings[0];
        EXPECT_NE(rig.warnings[0].find(c.reason), std::string::npos) << rig.warnings[0];
        EXPECT_NE(rig.warnings[0].find("plays silent"), std::string::npos) << rig.warnings[0];
        EXPECT_EQ(rig.mixer->voices(), 0u);
    }
    EXPECT_EQ(rig.measure(2048).peak, 0);
}

TEST(Mixing, ABurstOfOneShotsIsBoundedAndEndsOnItsOwn) {
    Rig rig;
    auto* gun = rig.source("Gun", "tone", false);
    // All 200 come from one source before a single update, so the bound has to hold for repeated
    // shots of one gun as well as for many sources.
    for (int i = 0; i < 200; ++i) gun->play_one_shot(rig.asset("tone"));
    rig.mixer->update(rig.engine, {});
    EXPECT_LE(rig.mixer->voices(), front::max_voices);
    rig.measure(48000);  // a second: longer than the clip
    EXPECT_EQ(rig.mixer->voices(), 0u);
}

}  // namespace
