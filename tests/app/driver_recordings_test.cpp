// Each recording read returns what is new since the previous read of it, and only that.
#include "tests/app/driver_fixture.h"

#include <algorithm>
#include <functional>

#include "kits/speech/recording_speech.h"
#include "platform/engine/audio.h"

namespace driver_test {
namespace {

// Checks that the driver's recordings are read incrementally. The first test goes through the
// kinds of recording, makes something happen and reads twice, expecting the news once and nothing
// new after that. The second floods speech and sounds with numbered entries over several rounds,
// so that old ones are dropped between reads, and uses the numbers to see what each read returned.
// Both rely on the read position that the driver keeps for each recording, so an extra read in
// between would change the result.
TEST_F(DriverTest, RecordingsReturnWhatIsNewSinceTheLastRead) {
    auto clip = std::make_shared<eng::AudioClip>();
    clip->name = "beep";
    clip->length = 1;
    auto* speaker = engine().create_object("Speaker")->add_component<eng::AudioSource>();
    speaker->clip = clip;

    // A quiet read is not always empty. The vibration total stays at 2 and "Go" is still waiting
    // to be spoken, because a read uses up only the news. The ad_calls row needs the j delimiter
    // since its text contains a closing parenthesis followed by a quote, which would end a plain
    // raw string.
    const struct {
        const char* command;
        std::function<void(app::Session&)> happen;
        const char* fresh;  // what the first read expects
        const char* quiet;  // what a second read expects
    } cases[] = {
        {"log", [](app::Session& s) { s.engine().log().warning("hello"); },
         R"({"lines": [{"level": "warning", "text": "hello"}]})", R"({"lines": []})"},
        {"sounds", [speaker](app::Session&) { speaker->play(); speaker->stop(); },
         R"([{"event": "started", "clip": "beep", "object": "Speaker", "loop": false}, {"event": "stopped", "clip": "beep"}])",
         "[]"},
        {"vibrations", [](app::Session& s) { s.engine().device().vibrate(); s.engine().device().vibrate(); },
         R"({"new": 2, "total": 2})", R"({"new": 0, "total": 2})"},
        {"urls", [](app::Session& s) { s.engine().device().open_url("https://example.com/a"); },
         R"(["https://example.com/a"])", "[]"},
        {"speech", [](app::Session& s) { s.engine().system<kits::RecordingSpeech>()->queue("Go"); },
         R"({"queued": ["Go"], "waiting": ["Go"]})", R"({"queued": [], "waiting": ["Go"]})"},
        {"ad_calls", [](app::Session& s) { s.ads().chartboost().cache_interstitial("Default"); },
         R"j({"calls": ["chartboost.cache_interstitial(Default)"], "shown": []})j", R"({"calls": [], "shown": []})"},
    };
    for (auto& c : cases) {
        // The closing brace is left off so that either a plain read or one with an expectation can
        // be completed from the same start.
        const std::string read = std::string(R"({"cmd": ")") + c.command + "\"";
        result(read + "}");  // what the start-up left
        c.happen(*session);
        result(read + R"(, "expect": )" + c.fresh + "}");
        result(read + R"(, "expect": )" + c.quiet + "}");
    }
}

// A long session's recordings stay within their bounds, dropping the oldest entries, and a read still
// returns exactly the entries that are new and still kept: none twice, none out of order.
TEST_F(DriverTest, RecordingsStayBoundedAndAreReadExactlyAcrossDrops) {
    auto* voice = engine().system<kits::RecordingSpeech>();
    eng::AudioLog& sounds = eng::audio(engine()).log();
    // These are both the totals so far and the next number to hand out, so entry n reads "text n"
    // or "clip n" and a gap or a repeat shows up in the numbers.
    int said = 0, played = 0;
    auto say = [&](int n) {
        for (int i = 0; i < n; ++i) voice->queue("text " + std::to_string(said++));
    };
    auto play = [&](int n) {
        for (int i = 0; i < n; ++i) sounds.record({eng::AudioEvent::Kind::Started, "clip " + std::to_string(played++)});
    };
    // Speech items are plain strings and pass a null key, while sound events are maps and pass
    // "clip". Either way "clip 41" gives 41.
    auto number = [](const eng::Value& item, const char* key) {
        const std::string& text = key ? item.find(key)->as_string() : item.as_string();
        return std::stoi(text.substr(text.find(' ') + 1));
    };
    std::size_t speech_seen = 0, sounds_seen = 0;
    for (int round = 0; round < 6; ++round) {
        const int said_before = said, played_before = played;
        say(700);
        play(3000);
        eng::Value spoken = *result(R"({"cmd": "speech"})").find("queued");
        eng::Value heard = result(R"({"cmd": "sounds"})");
        // From the first entry not read before that is still kept, to the newest.
        EXPECT_EQ(number(spoken.as_array().front(), nullptr),
                  std::max(said_before, said - static_cast<int>(voice->queued().size())));
        EXPECT_EQ(number(spoken.as_array().back(), nullptr), said - 1);
        EXPECT_EQ(number(heard.as_array().front(), "clip"),
                  std::max(played_before, played - static_cast<int>(sounds.events().size())));
        EXPECT_EQ(number(heard.as_array().back(), "clip"), played - 1);
        // An entry returned twice would in time push the sum of all reads above the number ever
        // made.
        speech_seen += spoken.as_array().size();
        sounds_seen += heard.as_array().size();
        EXPECT_LE(speech_seen, static_cast<std::size_t>(said));
        EXPECT_LE(sounds_seen, static_cast<std::size_t>(played));
    }
    EXPECT_LE(voice->queued().size(), kits::RecordingSpeech::max_kept);
    EXPECT_LE(voice->waiting().size(), kits::RecordingSpeech::max_kept);
    EXPECT_LE(sounds.events().size(), sounds.capacity());
    // What was dropped and what is kept must add up to everything said, so no entry disappears
    // uncounted.
    EXPECT_EQ(voice->queued_dropped() + voice->queued().size(), static_cast<std::size_t>(said));
    EXPECT_EQ(sounds.dropped() + sounds.events().size(), static_cast<std::size_t>(played));
    // Three times the bound checked below, so the log has to drop lines.
    for (int i = 0; i < 30000; ++i) engine().log().info("line");
    EXPECT_LE(engine().log().lines().size(), 10000u);
}

}  // namespace
}  // namespace driver_test
