/*
 * Turns cache requests into a set of ready locations and tells subscribers when one fills or
 * fails. A request starts in cache_interstitial, waits in the core, and comes back on the kit
 * thread through cached or failed; show_interstitial then takes the location out of the set. One
 * mutex guards the set, the last location and both handler lists, because the game's calls and the
 * answers run on different threads.
 */
#include "kits/ads/sandbox_chartboost.h"

namespace kits {

void SandboxChartboost::cache_interstitial(std::string_view location) {
    core_->record("chartboost.cache_interstitial(" + std::string(location) + ")");
    std::string where(location);
    {
        std::lock_guard lock(mutex_);
        last_location_ = where;
    }
    // Both callbacks hold a plain this, so the object must outlive every answer still waiting in
    // the core.
    core_->answer_load(
        SandboxNetwork::Chartboost, [this, where] { cached(where); },
        [this, where](const SandboxBehaviour& b) { failed(where, b.chartboost_error); });
}

void SandboxChartboost::show_interstitial(std::string_view location) {
    core_->record("chartboost.show_interstitial(" + std::string(location) + ")");
    {
        std::lock_guard lock(mutex_);
        last_location_ = std::string(location);
        auto it = cached_.find(location);
        if (it == cached_.end()) return;
        // Used up before show_ad is tried, so a show refused because another advertisement is up
        // still costs the location.
        cached_.erase(it);
    }
    core_->show_ad(SandboxNetwork::Chartboost, nullptr);
}

std::string SandboxChartboost::last_location() const {
    std::lock_guard lock(mutex_);
    return last_location_;
}

std::vector<std::string> SandboxChartboost::cached_locations() const {
    std::lock_guard lock(mutex_);
    return {cached_.begin(), cached_.end()};
}

int SandboxChartboost::subscribe_interstitial_cached(CachedHandler handler) {
    core_->record("chartboost.subscribe_interstitial_cached()");
    std::lock_guard lock(mutex_);
    on_cached_.emplace_back(next_id_, std::move(handler));
    return next_id_++;
}

int SandboxChartboost::subscribe_interstitial_failed(FailedHandler handler) {
    core_->record("chartboost.subscribe_interstitial_failed()");
    std::lock_guard lock(mutex_);
    on_failed_.emplace_back(next_id_, std::move(handler));
    return next_id_++;
}

// Both lists draw ids from next_id_, so an id matches at most one entry: with 1 in on_cached_ and
// 2 in on_failed_, unsubscribe(2) leaves the first alone.
void SandboxChartboost::unsubscribe(int id) {
    core_->record("chartboost.unsubscribe()");
    std::lock_guard lock(mutex_);
    std::erase_if(on_cached_, [id](const auto& s) { return s.first == id; });
    std::erase_if(on_failed_, [id](const auto& s) { return s.first == id; });
}

std::size_t SandboxChartboost::subscription_count() const {
    std::lock_guard lock(mutex_);
    return on_cached_.size() + on_failed_.size();
}

// Kit thread. Handlers are copied out so a handler may (un)subscribe without deadlock.
void SandboxChartboost::cached(const std::string& location) {
    std::vector<CachedHandler> handlers;
    {
        std::lock_guard lock(mutex_);
        cached_.insert(location);
        for (auto& [id, h] : on_cached_) handlers.push_back(h);
    }
    // The copy is fixed by now, so a handler unsubscribed by an earlier one in this round is still
    // called.
    for (auto& h : handlers)
        if (h) h(location);
}

void SandboxChartboost::failed(const std::string& location, ChartboostError error) {
    std::vector<FailedHandler> handlers;
    {
        std::lock_guard lock(mutex_);
        for (auto& [id, h] : on_failed_) handlers.push_back(h);
    }
    for (auto& h : handlers)
        if (h) h(location, error);
}

}  // namespace kits
