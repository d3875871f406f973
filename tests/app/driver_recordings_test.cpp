// Each recording read returns what is new since the previous read of it, and only that.
#include "tests/app/driver_fixture.h"

#include <functional>

#include "kits/speech/recording_speech.h"
#include "platform/engine/audio.h"

namespace driver_test {
namespace {

TEST_F(DriverTest, RecordingsReturnWhatIsNewSinceTheLastRead) {
    auto clip = std::make_shared<eng::AudioClip>();
    clip->name = "beep";
    clip->length = 1;
    auto* speaker = engine().create_object("Speaker")->add_component<eng::AudioSource>();
    speaker->clip = clip;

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
        const std::string read = std::string(R"({"cmd": ")") + c.command + "\"";
        result(read + "}");  // what the start-up left
        c.happen(*session);
        result(read + R"(, "expect": )" + c.fresh + "}");
        result(read + R"(, "expect": )" + c.quiet + "}");
    }
}

}  // namespace
}  // namespace driver_test
