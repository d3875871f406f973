/*
 * Plays a session from a script of JSON commands, one to a line, and prints one JSON line for
 * each. run_driven opens the script, starts the session and feeds lines to Driver::handle, which
 * parses them; answer() then applies the script's expectations and run() finds and calls the
 * command's handler. While a handler runs, the log sink and the handlers fill state_, from which
 * handle() adds notes and log lines to the reply. Failures are counted there too and decide the
 * exit code.
 */
#include "app/driver/driver.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/driver/answer.h"
#include "platform/engine/json.h"

namespace app::driver {

namespace {

// Longer lines are refused whole, so a runaway script cannot make the game hold gigabytes.
constexpr std::size_t max_line = 1 << 20;

// Keys any command may carry.
constexpr const char* common_keys[] = {"cmd", "id", "expect", "expect_error"};

// Appends a line, first dropping the oldest one when max_unread_log are already held. A template
// because unread_log is a deque and command_log a vector.
template <class Lines>
void keep_bounded(Lines& lines, const eng::LogLine& l, std::size_t& dropped) {
    if (lines.size() >= DriverState::max_unread_log) {
        lines.erase(lines.begin());
        ++dropped;
    }
    lines.push_back(l);
}

std::string names_of(const CommandTable& table) {
    std::string names;
    for (auto& c : table) names += (names.empty() ? "" : ", ") + c.name;
    return names;
}

}  // namespace

// Fills the command table, takes over the lines logged so far as unread, then redirects the log to
// itself. The sink holds this, so the driver must stay at one address until its destructor
// replaces the sink.
Driver::Driver(Session& session, float frame_time) : session_(session) {
    state_.frame_time = frame_time;
    add_scene_commands(commands_);
    add_clock_commands(commands_);
    add_input_commands(commands_);
    add_network_commands(commands_);
    add_read_commands(commands_);
    add_prefs_commands(commands_);
    add_recording_commands(commands_);

    eng::Log& log = session_.engine().log();
    // What the start-up logged has been printed already; it is still unread.
    for (auto& l : log.lines()) keep_bounded(state_.unread_log, l, state_.dropped_log);
    log.set_sink([this](const eng::LogLine& l) {
        // Only losses from unread_log are counted for the reader; command_log is cleared with each
        // new command.
        std::size_t ignored = 0;
        keep_bounded(state_.command_log, l, ignored);
        // When answers carry the log, a line is neither printed nor kept as unread, so it is
        // handed out once, in the answer.
        if (state_.log_to_answers) return;
        session_.print(l);
        keep_bounded(state_.unread_log, l, state_.dropped_log);
    });
}

// Puts back a sink that only prints. It captures the session instead of this, since lines logged
// from here on must not touch the dead driver's state.
Driver::~Driver() {
    session_.engine().log().set_sink([&session = session_](const eng::LogLine& l) { session.print(l); });
}

// Checks the command's shape, name and keys before its handler is called, so a command refused
// here has changed nothing in the game. Refusals are thrown as CommandError.
eng::Value Driver::run(const eng::Value& command) {
    if (!command.is_map()) throw CommandError("a command is a JSON object, e.g. {\"cmd\": \"clocks\"}");
    const Request request(command);
    const std::string name = request.text("cmd");
    const Command* found = nullptr;
    for (auto& c : commands_)
        if (c.name == name) found = &c;
    if (!found) throw CommandError("unknown command \"" + name + "\"; the commands are " + names_of(commands_));
    // A misspelt key is refused instead of ignored, as a command that quietly dropped one would do
    // something other than the script asked.
    for (auto& [key, value] : command.as_map()) {
        bool known = std::find(std::begin(common_keys), std::end(common_keys), key) != std::end(common_keys) ||
                     std::find(found->keys.begin(), found->keys.end(), key) != found->keys.end();
        if (known) continue;
        std::string list;
        for (auto& k : found->keys) list += (list.empty() ? "" : ", ") + k;
        throw CommandError("unknown key \"" + key + "\" for " + name + (list.empty() ? " (it takes none)" : "; it takes " + list));
    }
    Context ctx{session_, state_};
    return found->run(request, ctx);
}

// Runs one command and builds its reply, counting at most one failure. With expect, a success must
// also match; with expect_error, success and failure trade places, and the error's text must
// contain the given string. Badly formed expectations fail before the command is run.
eng::Value Driver::answer(const eng::Value& command) {
    const eng::Value* expect = command.find("expect");
    const eng::Value* expect_error = command.find("expect_error");
    bool ok = false;
    eng::Value result;
    std::string error;
    if (expect && expect_error) {
        error = "a command carries \"expect\" or \"expect_error\", not both";
    } else if (expect_error && !expect_error->is_string()) {
        error = "\"expect_error\" must be a string";
    } else {
        try {
            result = run(command);
            ok = true;
        } catch (const CommandError& e) {
            error = e.what();
        } catch (const std::exception& e) {
            // Nothing a script sends should get here; if something does, the session still goes on.
            error = std::string("internal error: ") + e.what();
            // Logged as well as answered; the line passes through the sink, so it can appear among
            // this command's own log lines.
            session_.engine().log().error("driver: " + error);
        }
        std::string mismatch;
        if (ok && expect && !matches(*expect, result, mismatch)) {
            ok = false;
            error = "not as expected: " + mismatch;
        } else if (expect_error && ok) {
            ok = false;
            error = "expected an error containing \"" + expect_error->as_string() + "\", but the command succeeded";
        } else if (expect_error) {
            ok = error.find(expect_error->as_string()) != std::string::npos;
            // The expected error becomes the result, so the reply is ok, still shows the full
            // message and adds nothing to the failure count.
            if (ok) result = eng::Value::Map{{"error", error}};
            else error = "expected an error containing \"" + expect_error->as_string() + "\", got: " + error;
        }
    }

    eng::Value::Map reply;
    if (const eng::Value* id = command.find("id")) reply.emplace_back("id", *id);
    reply.emplace_back("ok", ok);
    // A result that missed its expectation is sent beside the error, so the script's writer can
    // see all of it. A null result is left out only on failure.
    if (ok || !result.is_null()) reply.emplace_back("result", std::move(result));
    if (!ok) {
        reply.emplace_back("error", error);
        ++state_.failures;
    }
    return reply;
}

// Turns one script line into one answer line. Blank lines and those whose first visible character
// is # give an empty string, which run_driven does not print.
std::string Driver::handle(std::string_view line) {
    const auto first = line.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || line[first] == '#') return {};
    // Both hold what belongs to a single command; left uncleared, the last command's notes and
    // lines would show up in this reply.
    state_.command_log.clear();
    state_.notes.clear();

    eng::Value reply;
    if (line.size() > max_line) {
        ++state_.failures;
        reply = eng::Value::Map{{"ok", false}, {"error", "line longer than " + std::to_string(max_line) + " bytes"}};
    } else {
        std::string parse_error;
        if (auto command = eng::parse_json(line, parse_error)) {
            reply = answer(*command);
        } else {
            // Counted here because answer(), which counts the other failures, is never reached;
            // the same goes for the overlong line above.
            ++state_.failures;
            reply = eng::Value::Map{{"ok", false}, {"error", "not JSON: " + parse_error}};
        }
    }
    if (!state_.notes.empty()) {
        eng::Value::Array notes;
        for (auto& n : state_.notes) notes.emplace_back(n);
        reply.as_map().emplace_back("notes", std::move(notes));
    }
    // Read after the command has run, so the flag's value at that moment decides whether the reply
    // carries the lines.
    if (state_.log_to_answers && !state_.command_log.empty()) {
        eng::Value::Array lines;
        for (auto& l : state_.command_log) lines.push_back(log_line(l));
        reply.as_map().emplace_back("log", std::move(lines));
    }
    return answer_line(reply);
}

namespace {

// Reads one line, keeping at most max_line + 1 bytes of it (enough for handle() to refuse it).
bool read_line(std::istream& in, std::string& line) {
    line.clear();
    // Reading from the buffer itself lets an exception it throws reach run_driven's catch; the
    // stream's own input functions would swallow it and set badbit.
    std::streambuf* buf = in.rdbuf();
    bool any = false;
    for (int c = buf->sbumpc(); c != std::char_traits<char>::eof(); c = buf->sbumpc()) {
        any = true;
        if (c == '\n') return true;
        // Bytes past the limit are still consumed, only not stored, so the next read starts at the
        // next line and not in the middle of this one.
        if (line.size() <= max_line) line.push_back(static_cast<char>(c));
    }
    // True for a last line without a newline; false only when the input had nothing left at all.
    return any;
}

}  // namespace

// Returns 2 when the script or the session cannot be opened or the script fails under the read, 1
// when some command failed, and 0 otherwise.
int run_driven(const Options& options) {
    std::ifstream file;
    std::istream* in = &std::cin;
    if (options.drive != "-") {
        // A folder opens as a file but fails at the first read: it is refused here, as any script that
        // cannot be opened.
        std::error_code ec;
        const bool folder = std::filesystem::is_directory(options.drive, ec);
        // Binary mode keeps the bytes as they are; a carriage return before the newline is
        // whitespace to handle() and to JSON.
        if (!folder) file.open(options.drive, std::ios::binary);
        if (folder || !file) {
            std::cerr << "game: the driver script \"" << options.drive << "\" cannot be opened"
                      << (folder ? ": it is a folder" : "") << '\n';
            return 2;
        }
        in = &file;
    }
    std::string error;
    auto session = Session::start(options, error);
    if (!session) {
        std::cerr << "game: " << error << '\n';
        return 2;
    }
    // Declared after the session, so it is destroyed first, while the engine whose log sink its
    // destructor resets still exists.
    Driver driver(*session, options.frame_time);
    std::string line;
    try {
        while (!driver.finished() && read_line(*in, line)) {
            std::string answer = driver.handle(line);
            // Flushed at each answer, so a program that writes commands through a pipe can wait
            // for one reply before sending the next.
            if (!answer.empty()) std::cout << answer << '\n' << std::flush;
        }
    } catch (const std::ios_base::failure& e) {  // the file failed under the read
        std::cerr << "game: the driver script \"" << options.drive << "\" cannot be read: " << e.what() << '\n';
        return 2;
    }
    if (!driver.finished())
        std::cerr << "driver: the script ended without quit, after " << session->engine().clock().frame << " frames\n";
    return driver.failures() == 0 ? 0 : 1;
}

}  // namespace app::driver
