/*
 * Requests and shows Chartboost interstitials, with hasAd holding back further cache requests.
 */
#include "game/ads/n_chartboost.h"

#include "platform/ad_kits.h"

namespace game {

N_ChartBoost& N_ChartBoost::Instance() {
    if (!_instance) _instance = std::make_unique<N_ChartBoost>();
    return *_instance;
}

void N_ChartBoost::LoadAds() {
    if (hasAd) return;
    if (auto* kit = kits::ad_kits().chartboost) kit->cache_interstitial(kits::ChartboostKit::default_location);
}

void N_ChartBoost::ShowAds() {
    // Cleared even when no kit is present, so the next LoadAds() can request again.
    hasAd = false;
    if (auto* kit = kits::ad_kits().chartboost) kit->show_interstitial(kits::ChartboostKit::default_location);
}

}  // namespace game
