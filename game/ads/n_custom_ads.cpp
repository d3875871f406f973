/*
 * Passes loads and shows on to the shared promo object, letting one load through per show.
 */
#include "game/ads/n_custom_ads.h"

namespace game {

N_CustomAds& N_CustomAds::Instance() {
    if (!_instance) _instance = std::make_unique<N_CustomAds>();
    return *_instance;
}

void N_CustomAds::LoadAds() {
    if (hasAd) return;
    promo.LoadAdsInters();
    hasAd = true;
}

void N_CustomAds::ShowAds() {
    hasAd = false;
    promo.DisplayAds();
}

}  // namespace game
