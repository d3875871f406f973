/*
 * Holds what the sandbox networks have in common and carries their load requests to the kit
 * thread. answer_load reads the network's behaviour and hands the chosen callback to later, which
 * queues it in the worker; tick publishes the clock that makes it due. The mutex covers the
 * records and behaviours, while engine_, view_ and the settings are used without a lock and belong
 * to the main thread.
 */
#include "kits/ads/sandbox_core.h"

#include "kits/ads/sandbox_ad_view.h"
#include "platform/engine/engine.h"

namespace kits {

std::string_view sandbox_network_name(SandboxNetwork n) {
    switch (n) {
        case SandboxNetwork::Chartboost: return "chartboost";
        case SandboxNetwork::AudienceNetwork: return "audience";
        case SandboxNetwork::AppLovin: return "applovin";
        case SandboxNetwork::IronSource: return "ironsource";
        case SandboxNetwork::VendorAds: return "vendor";
        case SandboxNetwork::CustomAds: return "custom";
    }
    return "unknown";
}

SandboxCore::SandboxCore(eng::Engine& engine, SandboxSettings settings)
    : engine_(&engine), settings_(std::move(settings)) {}

void SandboxCore::record(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}

std::vector<std::string> SandboxCore::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

void SandboxCore::clear_calls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
    shown_.clear();
}

std::vector<std::string> SandboxCore::shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
}

SandboxBehaviour SandboxCore::behaviour(SandboxNetwork n) const {
    std::lock_guard lock(mutex_);
    // The enumerator is the array index, so sandbox_network_count has to grow with the enum.
    return behaviours_[static_cast<std::size_t>(n)];
}

void SandboxCore::set_behaviour(SandboxNetwork n, SandboxBehaviour b) {
    std::lock_guard lock(mutex_);
    behaviours_[static_cast<std::size_t>(n)] = std::move(b);
}

void SandboxCore::later(double delay, std::function<void()> job) {
    if (!engine_) return;
    // Due on the engine's clock: at 12.0 with a delay of 1.5 the job is due at 13.5, and a
    // negative delay counts as 0.
    worker_.schedule(engine_->real_time() + (delay > 0 ? delay : 0), std::move(job));
}

void SandboxCore::answer_load(SandboxNetwork n, std::function<void()> on_fill,
                              std::function<void(const SandboxBehaviour&)> on_fail) {
    const SandboxBehaviour b = behaviour(n);
    switch (b.fill) {
        case FillMode::NeverFills: return;
        case FillMode::FillsAfter: later(b.fill_seconds, std::move(on_fill)); return;
        case FillMode::Fails:
            later(b.fill_seconds, [b, on_fail = std::move(on_fail)] {
                if (on_fail) on_fail(b);
            });
            return;
    }
}

bool SandboxCore::show_ad(SandboxNetwork n, std::function<void(bool)> on_closed) {
    if (!engine_) return false;
    if (auto* up = view_.get(); up && !up->object().destroying()) return false;
    const std::string name(sandbox_network_name(n));
    {
        std::lock_guard lock(mutex_);
        shown_.push_back(name);
    }
    view_ = &show_sandbox_ad(*engine_, "Sandbox ad: " + name, settings_.ad_seconds, std::move(on_closed));
    return true;
}

void SandboxCore::tick(double real_time) {
    worker_.publish_time(real_time);
    // The time must be published first, or settle would return before this frame's answers are
    // due.
    if (settings_.lockstep) worker_.settle();
}

void SandboxCore::detach() {
    // The thread stops first, so no job is left to run while the view and engine go. The callback
    // is cleared before destroy so that taking the view down does not report a close.
    worker_.stop();
    if (auto* v = view_.get()) {
        v->on_closed = nullptr;
        if (engine_) engine_->destroy(&v->object());
    }
    view_.reset();
    engine_ = nullptr;
}

}  // namespace kits
