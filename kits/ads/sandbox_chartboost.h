#pragma once
// The sandbox Chartboost: a cache request is answered per location on the kit thread; showing a
// cached location puts up the test advertisement, showing an uncached one does nothing.
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "kits/ads/sandbox_core.h"
#include "platform/ads_chartboost.h"

namespace kits {

class SandboxChartboost final : public ChartboostKit {
public:
    explicit SandboxChartboost(std::shared_ptr<SandboxCore> core) : core_(std::move(core)) {}

    void cache_interstitial(std::string_view location) override;
    void show_interstitial(std::string_view location) override;
    int subscribe_interstitial_cached(CachedHandler handler) override;
    int subscribe_interstitial_failed(FailedHandler handler) override;
    void unsubscribe(int id) override;

    std::size_t subscription_count() const;
    // The location the game last asked to cache or show ("" before any), and those cached now.
    std::string last_location() const;
    std::vector<std::string> cached_locations() const;

private:
    void cached(const std::string& location);
    void failed(const std::string& location, ChartboostError error);

    std::shared_ptr<SandboxCore> core_;
    mutable std::mutex mutex_;
    std::set<std::string, std::less<>> cached_;
    std::string last_location_;
    std::vector<std::pair<int, CachedHandler>> on_cached_;
    std::vector<std::pair<int, FailedHandler>> on_failed_;
    int next_id_ = 1;
};

}  // namespace kits
