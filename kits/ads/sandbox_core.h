#pragma once
// What the sandbox kits share: the engine they show their advertisements in, their thread, each
// network's behaviour, and the record of every call they received. Kit objects handed to the game
// (interstitials, banners) hold it shared, so they stay safe to call after the sandbox has stopped:
// they then only record.
#include <array>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "kits/ads/sandbox_behaviour.h"
#include "kits/ads/sandbox_worker.h"
#include "platform/engine/ref.h"

namespace eng {
class Engine;
}

namespace kits {

class SandboxAdView;

class SandboxCore {
public:
    SandboxCore(eng::Engine& engine, SandboxSettings settings);

    const SandboxSettings& settings() const { return settings_; }
    // nullptr once detached. Main thread only.
    eng::Engine* engine() const { return engine_; }

    void record(std::string call);
    std::vector<std::string> calls() const;
    void clear_calls();
    // The networks whose advertisement actually went up, in order.
    std::vector<std::string> shown() const;

    SandboxBehaviour behaviour(SandboxNetwork n) const;
    void set_behaviour(SandboxNetwork n, SandboxBehaviour b);

    // Answers a load request of network n as its behaviour says, on the kit thread: on_fill, or
    // on_fail with the behaviour, after the fill time; nothing if it never fills. Main thread.
    void answer_load(SandboxNetwork n, std::function<void()> on_fill,
                     std::function<void(const SandboxBehaviour&)> on_fail);
    // Runs job on the kit thread after delay real seconds. Main thread.
    void later(double delay, std::function<void()> job);

    // Puts up the full-screen test advertisement of network n; on_closed(watched_to_end) runs on the
    // main thread when it comes down. Refused (false) while another is up or once detached.
    bool show_ad(SandboxNetwork n, std::function<void(bool watched_to_end)> on_closed);

    // Called by the clock feed every frame (main thread).
    void tick(double real_time);
    void settle() { worker_.settle(); }
    void set_lockstep(bool on) { settings_.lockstep = on; }

    // Stops the thread, takes down a showing advertisement without its callback, and forgets the
    // engine. Idempotent; main thread.
    void detach();

private:
    eng::Engine* engine_;
    SandboxSettings settings_;
    SandboxWorker worker_;
    eng::Ref<SandboxAdView> view_;

    mutable std::mutex mutex_;
    std::array<SandboxBehaviour, sandbox_network_count> behaviours_{};
    std::vector<std::string> calls_;
    std::vector<std::string> shown_;
};

}  // namespace kits
