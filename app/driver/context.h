#pragma once
// What every driver command works with: the running session, the driver's own bookkeeping (how much of
// each recording has been read, the touches it holds down, the log it has not handed out yet) and the
// table through which commands are found. Each group of commands adds itself to the table.
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/driver/request.h"
#include "app/session.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/value.h"

namespace app::driver {

struct DriverState {
    float frame_time = 1.0f / 60.0f;  // the session's frame time, used when a step names none

    // Log lines not yet read, oldest first, at most max_unread_log of them.
    static constexpr std::size_t max_unread_log = 10000;
    std::deque<eng::LogLine> unread_log;
    std::size_t dropped_log = 0;        // lines that fell out of unread_log before they were read
    bool log_to_answers = false;        // answers carry their log lines instead of standard error
    std::vector<eng::LogLine> command_log;  // lines logged while the current command ran
    std::vector<std::string> notes;         // what the current command's answer should point out

    // How much of each recording earlier reads have returned.
    std::size_t sounds_read = 0;
    std::size_t urls_read = 0;
    std::size_t speech_read = 0;
    std::size_t ad_calls_read = 0;
    std::size_t ads_shown_read = 0;
    int vibrations_read = 0;

    // The fingers on the screen, as the next frame will report them.
    std::vector<eng::Touch> touches;

    int failures = 0;       // commands answered with an error so far
    bool finished = false;  // quit was sent
};

struct Context {
    Session& session;
    DriverState& state;
    eng::Engine& engine() const { return session.engine(); }
};

using Handler = std::function<eng::Value(const Request&, Context&)>;

struct Command {
    std::string name;
    std::vector<std::string> keys;  // the keys it takes besides the ones every command may carry
    Handler run;
};
using CommandTable = std::vector<Command>;

void add_scene_commands(CommandTable& table);
void add_clock_commands(CommandTable& table);
void add_input_commands(CommandTable& table);
void add_network_commands(CommandTable& table);
void add_read_commands(CommandTable& table);
void add_prefs_commands(CommandTable& table);
void add_recording_commands(CommandTable& table);

// --- shared by the groups

// A log line as answers give it: {"level": "warning", "text": "..."}.
eng::Value log_line(const eng::LogLine& line);
// The registered kinds of the object's components, for messages: "Text, Button" or "none".
std::string kind_names(const eng::Object& object);
// The object a script names (inactive ones included), or nullptr. A path "A/B" names one object; a bare
// name finds a root of that name first, else the first object of that name in load order, and when it
// names several the answer carries a note saying which was taken.
eng::Object* find_object(const Context& ctx, const std::string& path);
// The object at the request's "path", as find_object finds it; throws when there is none.
eng::Object& object_at(const Context& ctx, const Request& request);
// Throws while the sandbox's full-screen advertisement is up: the game takes no input then.
void refuse_while_ad_showing(const Context& ctx, std::string_view what);
// Runs one frame of dt seconds with the driver's touches, then ages them as a device would report
// them in the following frame (begun and moved fingers stand still, lifted ones are gone).
void run_frame(Context& ctx, float dt);

}  // namespace app::driver
