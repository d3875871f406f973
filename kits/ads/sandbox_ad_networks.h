#pragma once
// The sandbox ad networks of one engine: every kit the game calls (Chartboost, Audience Network,
// AppLovin, IronSource, the vendor service, and the Android bridge with the custom-ads class), each
// behaving as configured, answering on one shared kit thread and recording every call it receives.
// Creating it installs the kits for the game; destroying it stops the thread and removes them.
//
// Lifetime: create it after the engine and destroy (or stop()) it before the engine, so no answer is
// posted to an engine that has gone. Should the engine go first anyway, its teardown stops the thread.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kits/ads/sandbox_android_bridge.h"
#include "kits/ads/sandbox_audience_network.h"
#include "kits/ads/sandbox_behaviour.h"
#include "kits/ads/sandbox_chartboost.h"
#include "kits/ads/sandbox_core.h"
#include "kits/ads/sandbox_polled_networks.h"
#include "kits/ads/sandbox_vendor_ads.h"

namespace eng {
class Engine;
}

namespace kits {

class SandboxAdNetworks {
public:
    explicit SandboxAdNetworks(eng::Engine& engine, SandboxSettings settings = {});
    ~SandboxAdNetworks();
    SandboxAdNetworks(const SandboxAdNetworks&) = delete;
    SandboxAdNetworks& operator=(const SandboxAdNetworks&) = delete;

    // Stops the kit thread (answers not yet given are dropped) and takes down a showing advertisement.
    void stop();

    SandboxBehaviour behaviour(SandboxNetwork n) const { return core_->behaviour(n); }
    void set_behaviour(SandboxNetwork n, SandboxBehaviour b);

    // Every call received, oldest first, e.g. "chartboost.cache_interstitial(Default)"; or only those
    // starting with prefix.
    std::vector<std::string> calls() const { return core_->calls(); }
    std::vector<std::string> calls(std::string_view prefix) const;
    // The networks whose test advertisement went up, by short name ("audience", "custom", ...).
    std::vector<std::string> shown() const { return core_->shown(); }
    void clear_calls() { core_->clear_calls(); }

    void set_lockstep(bool on) { core_->set_lockstep(on); }
    // Waits until every answer due by the last frame has been given.
    void settle() { core_->settle(); }

    SandboxChartboost& chartboost() { return chartboost_; }
    SandboxAudienceNetwork& audience_network() { return audience_; }
    SandboxAppLovin& applovin() { return applovin_; }
    SandboxIronSource& ironsource() { return ironsource_; }
    SandboxVendorAds& vendor_ads() { return vendor_; }
    SandboxAndroidBridge& android() { return android_; }

private:
    std::shared_ptr<SandboxCore> core_;
    SandboxChartboost chartboost_;
    SandboxAudienceNetwork audience_;
    SandboxAppLovin applovin_;
    SandboxIronSource ironsource_;
    SandboxVendorAds vendor_;
    SandboxAndroidBridge android_;
};

}  // namespace kits
