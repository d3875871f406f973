/*
 * Drives IronSource through the kit table, which is read on each call; a missing kit makes
 * requests do nothing and readiness false.
 */
#include "game/ads/n_ironsorce.h"

#include "game/ads/ads_config.h"
#include "platform/ad_kits.h"

namespace game {

N_IronSorce& N_IronSorce::Instance() {
    if (!_instance) {
        _instance = std::make_unique<N_IronSorce>();
        // Runs once for each adapter made here, so one created after a reset initialises the SDK
        // again.
        _instance->ini();
    }
    return *_instance;
}

void N_IronSorce::ini() {
    if (auto* kit = kits::ad_kits().ironsource) kit->init(AdsConfig::IronSource, {kits::IronSourceAdUnit::Interstitial});
}

void N_IronSorce::LoadAds() {
    auto* kit = kits::ad_kits().ironsource;
    if (kit && !kit->is_interstitial_ready()) kit->load_interstitial();
}

void N_IronSorce::ShowAds() {
    if (auto* kit = kits::ad_kits().ironsource) kit->show_interstitial();
}

bool N_IronSorce::IsAviableIntersitial() {
    auto* kit = kits::ad_kits().ironsource;
    return kit && kit->is_interstitial_ready();
}

}  // namespace game
