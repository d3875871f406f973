#pragma once
// A running game: the engine set up like the real game (build settings, build list, preference
// store) and started on its first scene. The headless runner, the desktop front end and the tests
// all start the game through this.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/build_settings.h"
#include "app/options.h"
#include "kits/ads/sandbox_ad_networks.h"
#include "platform/engine/engine.h"

namespace app {

class Session {
public:
    // Returns nothing (with error set) when the build settings cannot be read. services, when given, adds
    // engine services before the first scene starts (the desktop's voice); the recording voice and
    // indicator fill in for any it does not add.
    static std::unique_ptr<Session> start(const Options& options, std::string& error,
                                          const std::function<void(eng::Engine&)>& services = {});

    ~Session();

    eng::Engine& engine() { return *engine_; }
    // Hears every log line after it has gone to standard error (the autoplay's summary reads some).
    std::function<void(const eng::LogLine&)> on_log;
    kits::SandboxAdNetworks& ads() { return *ads_; }
    const BuildSettings& settings() const { return settings_; }
    // Prints a log line to standard error when it is at or above the run's --log-level.
    void print(const eng::LogLine& line) const;

private:
    std::unique_ptr<eng::Engine> engine_;
    eng::LogLevel log_level_ = eng::LogLevel::Info;
    std::unique_ptr<kits::SandboxAdNetworks> ads_;  // made after the engine, gone before it
    BuildSettings settings_;
};

// Prints a log line to standard error, as "warning: ..." or "error: ...", when it is at or above at_least;
// control characters (a server's or a scene's text) are shown as \xHH so they cannot steer the terminal.
void print_log(const eng::LogLine& line, eng::LogLevel at_least);

// The build settings a run with these options uses: the file of the asset folder, then the environment's
// and the command line's overrides. Returns nothing, with error set, when they cannot be read or applied.
std::optional<BuildSettings> load_settings(const Options& options, std::string& error);

// --settings: prints the build settings in effect, one key a line (secrets only as set or not).
// Returns the process exit code.
int print_settings(const Options& options);

class Pilot;

// Plays a session without a window as run_headless does: frames of the options' frame time until their
// frame or time limit, a quit, or the end of the pilot's mission (when given, it acts before each frame;
// headless sessions keep their background loads in step with the frames). Returns the frames played.
long long play_headless(Session& session, const Options& options, Pilot* pilot);

// Runs the game without a window until the frame or time limit of the options; prints the log to
// stderr as it goes and a summary at the end. Returns the process exit code.
int run_headless(const Options& options);

}  // namespace app
