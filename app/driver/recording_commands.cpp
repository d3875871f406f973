// What the game did that a player would hear, feel or see happen outside the scene: log lines, sounds
// started and stopped, vibrations, web addresses opened, speech queued, and the calls the sandbox ad
// networks received. Each read returns what is new since the previous read of the same recording.
#include "app/driver/context.h"
#include "kits/ads/sandbox_ad_networks.h"
#include "kits/indicator/recording_indicator.h"
#include "kits/speech/recording_speech.h"
#include "platform/engine/audio.h"
#include "platform/engine/field_codec.h"

namespace app::driver {

namespace {

// The entries of a recording past what has been read. read counts entries since the recording began,
// dropped ones included, so a recording that drops its oldest entries is still read exactly; entries
// dropped before they were read are gone, and a recording that was cleared starts over.
template <class T>
std::vector<T> unread(const std::vector<T>& all, std::size_t& read, std::size_t dropped = 0) {
    const std::size_t total = dropped + all.size();
    if (read > total) read = 0;
    const std::size_t from = read > dropped ? read - dropped : 0;
    std::vector<T> out(all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
    read = total;
    return out;
}

eng::Value strings(const std::vector<std::string>& items) { return eng::Value::Array(items.begin(), items.end()); }

eng::Value log(const Request&, Context& ctx) {
    auto& s = ctx.state;
    eng::Value::Array lines;
    for (auto& l : s.unread_log) lines.push_back(log_line(l));
    eng::Value::Map out{{"lines", std::move(lines)}};
    if (s.dropped_log > 0) out.emplace_back("dropped", static_cast<std::int64_t>(s.dropped_log));
    s.unread_log.clear();
    s.dropped_log = 0;
    return out;
}

// Where log lines go as they are written: standard error, or the answer of the command that wrote them.
eng::Value log_to(const Request& r, Context& ctx) {
    ctx.state.log_to_answers = r.choice("to", {"stderr", "answers"}) == "answers";
    return true;
}

eng::Value sounds(const Request&, Context& ctx) {
    eng::Value::Array out;
    const eng::AudioLog& sounds = eng::audio(ctx.engine()).log();
    for (auto& e : unread(sounds.events(), ctx.state.sounds_read, sounds.dropped())) {
        eng::Value::Map m{{"event", e.kind == eng::AudioEvent::Kind::Started ? "started" : "stopped"},
                          {"clip", e.clip},
                          {"object", e.object},
                          {"one_shot", e.one_shot},
                          {"loop", e.loop},
                          {"volume", e.volume},
                          {"time", e.time}};
        if (e.object.empty()) m.emplace_back("position", eng::Codec<eng::Vec3>::write(e.placement.position, nullptr));
        out.emplace_back(std::move(m));
    }
    return out;
}

eng::Value vibrations(const Request&, Context& ctx) {
    const int total = ctx.engine().device().vibrations();
    const int fresh = total - ctx.state.vibrations_read;
    ctx.state.vibrations_read = total;
    return eng::Value::Map{{"new", fresh}, {"total", total}};
}

eng::Value urls(const Request&, Context& ctx) {
    return strings(unread(ctx.engine().device().opened_urls(), ctx.state.urls_read));
}

eng::Value speech(const Request&, Context& ctx) {
    auto* voice = ctx.engine().system<kits::RecordingSpeech>();
    if (!voice) throw CommandError("this session has no recording voice");
    return eng::Value::Map{{"queued", strings(unread(voice->queued(), ctx.state.speech_read, voice->queued_dropped()))},
                           {"waiting", strings(voice->waiting())},
                           {"stops", voice->stops()}};
}

// The off-screen indicator's arrows: the live targets with their kinds.
eng::Value indicator(const Request&, Context& ctx) {
    auto* arrows = ctx.engine().system<kits::RecordingIndicator>();
    if (!arrows) throw CommandError("this session has no recording off-screen indicator");
    eng::Value::Array targets;
    for (auto& t : arrows->targets())
        if (t.object) targets.push_back(eng::Value::Map{{"path", t.object->path()}, {"kind", t.kind}});
    return eng::Value::Map{{"targets", std::move(targets)}};
}

eng::Value ad_calls(const Request&, Context& ctx) {
    auto& sandbox = ctx.session.ads();
    return eng::Value::Map{{"calls", strings(unread(sandbox.calls(), ctx.state.ad_calls_read))},
                           {"shown", strings(unread(sandbox.shown(), ctx.state.ads_shown_read))}};
}

}  // namespace

void add_recording_commands(CommandTable& table) {
    table.push_back({"log", {}, log});
    table.push_back({"log_to", {"to"}, log_to});
    table.push_back({"sounds", {}, sounds});
    table.push_back({"vibrations", {}, vibrations});
    table.push_back({"urls", {}, urls});
    table.push_back({"speech", {}, speech});
    table.push_back({"ad_calls", {}, ad_calls});
    table.push_back({"indicator", {}, indicator});
}

}  // namespace app::driver
