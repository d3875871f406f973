#pragma once
// The sandbox AppLovin and IronSource: networks the game polls for readiness. A load request makes
// the interstitial ready once it fills; showing a ready one puts up the test advertisement and uses
// it up; showing when none is ready does nothing.
#include <atomic>
#include <memory>

#include "kits/ads/sandbox_core.h"
#include "platform/ads_applovin.h"
#include "platform/ads_ironsource.h"

namespace kits {

// The readiness of one polled interstitial, filled on the kit thread.
class PolledInterstitial {
public:
    PolledInterstitial(std::shared_ptr<SandboxCore> core, SandboxNetwork network)
        : core_(std::move(core)), network_(network) {}
    bool ready() const { return ready_.load(); }
    void load();
    void show();

private:
    std::shared_ptr<SandboxCore> core_;
    SandboxNetwork network_;
    std::atomic<bool> ready_{false};
};

class SandboxAppLovin final : public AppLovinKit {
public:
    explicit SandboxAppLovin(std::shared_ptr<SandboxCore> core)
        : core_(core), interstitial_(core, SandboxNetwork::AppLovin) {}
    void initialise() override;
    bool has_preloaded_interstitial() override;
    void preload_interstitial() override;
    void show_interstitial() override;

private:
    std::shared_ptr<SandboxCore> core_;
    PolledInterstitial interstitial_;
};

class SandboxIronSource final : public IronSourceKit {
public:
    explicit SandboxIronSource(std::shared_ptr<SandboxCore> core)
        : core_(core), interstitial_(core, SandboxNetwork::IronSource) {}
    void init(std::string_view app_key, const std::vector<IronSourceAdUnit>& units) override;
    bool is_interstitial_ready() override;
    void load_interstitial() override;
    void show_interstitial() override;

private:
    std::shared_ptr<SandboxCore> core_;
    PolledInterstitial interstitial_;
};

}  // namespace kits
