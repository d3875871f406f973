#pragma once
// The sandbox Audience Network: every interstitial, banner view and native banner it creates gets a
// number (#1, #2, ...) under which the call record names it. A load is answered on the kit thread as
// the network's behaviour says. An interstitial shows once, after it has loaded; a banner view shows
// a strip object "SandboxBanner" until it is disposed; a native banner fills in sandbox texts.
#include <memory>
#include <string>

#include "kits/ads/sandbox_core.h"
#include "platform/ads_audience_network.h"

namespace kits {

class SandboxAudienceNetwork final : public AudienceNetworkKit {
public:
    explicit SandboxAudienceNetwork(std::shared_ptr<SandboxCore> core) : core_(std::move(core)) {}

    std::unique_ptr<AudienceInterstitial> create_interstitial(std::string_view placement) override;
    std::unique_ptr<AudienceBannerView> create_banner_view(std::string_view placement, BannerSize size) override;
    std::unique_ptr<AudienceNativeBanner> create_native_banner(std::string_view placement) override;

    // What a loaded native banner reads.
    static constexpr const char* advertiser = "Sandbox Advertiser";
    static constexpr const char* sponsored = "Sponsored";
    static constexpr const char* call_to_action = "Install Now";

private:
    std::string next_name();
    std::shared_ptr<SandboxCore> core_;
    int next_id_ = 1;
};

}  // namespace kits
