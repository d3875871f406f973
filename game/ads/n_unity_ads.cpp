/*
 * Shows the vendor service's default placement and asks whether it is ready.
 */
#include "game/ads/n_unity_ads.h"

#include "platform/ad_kits.h"

namespace game {

N_UnityAds& N_UnityAds::Instance() {
    if (!_instance) _instance = std::make_unique<N_UnityAds>();
    return *_instance;
}

void N_UnityAds::ShowAds() {
    if (auto* kit = kits::ad_kits().vendor_ads) kit->show(kits::VendorAdsKit::default_placement, nullptr);
}

bool N_UnityAds::IsAviableIntersitial() {
    auto* kit = kits::ad_kits().vendor_ads;
    // A missing kit counts as not ready. hasAd is only as fresh as the last call to this method.
    hasAd = kit && kit->is_ready(kits::VendorAdsKit::default_placement);
    return hasAd;
}

}  // namespace game
