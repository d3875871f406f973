/*
 * Drives AppLovin through the kit table, which is read anew on each call: without a kit, loading
 * and showing do nothing and readiness is false.
 */
#include "game/ads/n_applovin.h"

#include "platform/ad_kits.h"

namespace game {

N_AppLovin& N_AppLovin::Instance() {
    if (!_instance) {
        _instance = std::make_unique<N_AppLovin>();
        _instance->ini();
    }
    return *_instance;
}

void N_AppLovin::ini() {
    if (auto* kit = kits::ad_kits().applovin) kit->initialise();
}

void N_AppLovin::LoadAds() {
    auto* kit = kits::ad_kits().applovin;
    // An interstitial already held is kept, not requested again.
    if (kit && !kit->has_preloaded_interstitial()) kit->preload_interstitial();
}

void N_AppLovin::ShowAds() {
    if (auto* kit = kits::ad_kits().applovin) kit->show_interstitial();
}

bool N_AppLovin::IsAviableIntersitial() {
    auto* kit = kits::ad_kits().applovin;
    return kit && kit->has_preloaded_interstitial();
}

}  // namespace game
