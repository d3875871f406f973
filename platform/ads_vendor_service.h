#pragma once
// The engine vendor's ad service as the game calls it: placements that fetch by themselves, a
// readiness query per placement, and a show with an optional result callback (run on the kit's thread).
#include <functional>
#include <string>
#include <string_view>

namespace kits {

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

class VendorAdsKit {
public:
    // The service's default placement (its interstitial video).
    static constexpr std::string_view default_placement = "";

    virtual ~VendorAdsKit() = default;
    // The service's name as it presents itself in diagnostics.
    virtual std::string product_name() const = 0;
    virtual bool is_ready(std::string_view placement) = 0;
    // on_result may be empty.
    virtual void show(std::string_view placement, std::function<void(ShowResult)> on_result) = 0;
};

}  // namespace kits
