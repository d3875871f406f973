#pragma once
// The sandbox vendor ad service: each placement fetches by itself (from the start, and again after
// each show) as the network's behaviour says. A show of a ready placement puts up the test
// advertisement and reports, on the kit thread, the behaviour's rewarded outcome if it was watched to
// the end, Skipped if it was closed early, Failed if nothing could be shown.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "kits/ads/sandbox_core.h"
#include "platform/ads_vendor_service.h"

namespace kits {

class SandboxVendorAds final : public VendorAdsKit {
public:
    explicit SandboxVendorAds(std::shared_ptr<SandboxCore> core);

    std::string product_name() const override { return "Sandbox Video Ads"; }
    bool is_ready(std::string_view placement) override;
    void show(std::string_view placement, std::function<void(ShowResult)> on_result) override;

    // Forgets what was fetched and fetches every placement again (after a change of behaviour).
    void refetch();

private:
    void fetch(const std::string& placement);
    void report(std::function<void(ShowResult)> on_result, ShowResult result);

    std::shared_ptr<SandboxCore> core_;
    std::mutex mutex_;
    std::map<std::string, bool, std::less<>> ready_;  // every placement seen, and whether it is filled
    std::uint64_t generation_ = 0;
};

}  // namespace kits
