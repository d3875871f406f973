/*
 * Builds the sandbox kits around one shared core and publishes them as the process's installed
 * kits and bridge. Each frame the clock feed passes the engine's real time to the core. Teardown
 * can start here or with the engine's systems, and both ways end in the core's detach(), which can
 * therefore run more than once.
 */
#include "kits/ads/sandbox_ad_networks.h"

#include "platform/ad_kits.h"
#include "platform/android_bridge.h"
#include "platform/engine/engine.h"
#include "platform/engine/system.h"

namespace kits {

namespace {

// Hands the engine's real-time clock to the kit thread every frame; the engine's teardown stops the
// thread through it.
class SandboxClockFeed final : public eng::System {
public:
    explicit SandboxClockFeed(std::shared_ptr<SandboxCore> core) : core_(std::move(core)) {}
    ~SandboxClockFeed() override { core_->detach(); }
    void frame(float) override {
        if (eng::Engine* e = core_->engine()) core_->tick(e->real_time());
    }

private:
    std::shared_ptr<SandboxCore> core_;
};

}  // namespace

SandboxAdNetworks::SandboxAdNetworks(eng::Engine& engine, SandboxSettings settings)
    : core_(std::make_shared<SandboxCore>(engine, std::move(settings))),
      chartboost_(core_),
      audience_(core_),
      applovin_(core_),
      ironsource_(core_),
      vendor_(core_),
      android_(core_) {
    // The engine owns the feed while this object may go first, so each holds its own share of the
    // core.
    engine.add_system(std::make_unique<SandboxClockFeed>(core_));
    install_ad_kits({&chartboost_, &audience_, &applovin_, &ironsource_, &vendor_});
    install_android_bridge(&android_);
}

SandboxAdNetworks::~SandboxAdNetworks() {
    stop();
    // Removes the kits only if they are still this object's, so a set installed later stays in
    // place.
    if (ad_kits().chartboost == &chartboost_) install_ad_kits({});
    if (android_bridge() == &android_) install_android_bridge(nullptr);
}

void SandboxAdNetworks::stop() { core_->detach(); }

void SandboxAdNetworks::set_behaviour(SandboxNetwork n, SandboxBehaviour b) {
    core_->set_behaviour(n, std::move(b));
    if (n == SandboxNetwork::VendorAds) vendor_.refetch();
}

std::vector<std::string> SandboxAdNetworks::calls(std::string_view prefix) const {
    std::vector<std::string> out;
    for (auto& c : core_->calls())
        if (c.starts_with(prefix)) out.push_back(c);
    return out;
}

}  // namespace kits
