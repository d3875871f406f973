#pragma once
// A running game: the engine set up like the real game (build settings, build list, preference
// store) and started on its first scene. The headless runner, the desktop front end and the tests
// all start the game through this.
#include <functional>
#include <memory>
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
    kits::SandboxAdNetworks& ads() { return *ads_; }
    const BuildSettings& settings() const { return settings_; }

private:
    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<kits::SandboxAdNetworks> ads_;  // made after the engine, gone before it
    BuildSettings settings_;
};

class Pilot;

// Plays a session without a window as run_headless does: frames of the options' frame time until their
// frame or time limit, a quit, or the end of the pilot's mission (when given, it acts before each frame;
// headless sessions keep their background loads in step with the frames).
void play_headless(Session& session, const Options& options, Pilot* pilot);

// Runs the game without a window until the frame or time limit of the options; prints the log to
// stderr as it goes and a summary at the end. Returns the process exit code.
int run_headless(const Options& options);

}  // namespace app
