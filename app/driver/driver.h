#pragma once
// The automation driver: plays a running session the way a person would, one JSON command per line,
// and answers each with exactly one JSON line ({"ok": true, "result": ...} or {"ok": false, "error":
// "..."}). Whatever a line holds, the session goes on. The protocol is described in docs/driver.md.
#include <string>
#include <string_view>

#include "app/driver/context.h"
#include "app/options.h"
#include "app/session.h"

namespace app::driver {

class Driver {
public:
    // Takes over the session's log: lines go to standard error (or into answers) and are kept for reading.
    Driver(Session& session, float frame_time);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // The answer to one line, without its line end. Blank lines and lines starting with '#' are not
    // commands: they get no answer (an empty string).
    std::string handle(std::string_view line);

    // quit was sent.
    bool finished() const { return state_.finished; }
    // Commands answered with an error.
    int failures() const { return state_.failures; }

private:
    eng::Value run(const eng::Value& command);
    eng::Value answer(const eng::Value& command);

    Session& session_;
    DriverState state_;
    CommandTable commands_;
};

// Runs a session driven by the script of options.drive ("-": standard input) until quit or the end of
// the script. Returns the exit code: 0 when every command was answered ok, 1 otherwise, 2 when the
// script cannot be opened or the session cannot start.
int run_driven(const Options& options);

}  // namespace app::driver
