#pragma once
// The ad network kits of this process. Whoever starts the game (the app, a test) installs them before
// the first scene and removes them before the engine goes away; a kit that is not installed is absent
// (a desktop build without networks) and every request to it is skipped. Main thread only.
#include "platform/ads_applovin.h"
#include "platform/ads_audience_network.h"
#include "platform/ads_chartboost.h"
#include "platform/ads_ironsource.h"
#include "platform/ads_vendor_service.h"

namespace kits {

struct AdKits {
    ChartboostKit* chartboost = nullptr;
    AudienceNetworkKit* audience_network = nullptr;
    AppLovinKit* applovin = nullptr;
    IronSourceKit* ironsource = nullptr;
    VendorAdsKit* vendor_ads = nullptr;
};

const AdKits& ad_kits();
void install_ad_kits(const AdKits& kits);

}  // namespace kits
