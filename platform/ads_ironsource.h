#pragma once
// The IronSource kit as the game calls it: initialise with an application key and the ad units
// wanted, and load, query and show an interstitial.
#include <string_view>
#include <vector>

namespace kits {

enum class IronSourceAdUnit { Interstitial };

class IronSourceKit {
public:
    virtual ~IronSourceKit() = default;
    virtual void init(std::string_view app_key, const std::vector<IronSourceAdUnit>& units) = 0;
    virtual bool is_interstitial_ready() = 0;
    virtual void load_interstitial() = 0;
    virtual void show_interstitial() = 0;
};

}  // namespace kits
