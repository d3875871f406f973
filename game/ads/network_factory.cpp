/*
 * Picks the adapter for a network identifier; each adapter is created by its own Instance(), so
 * asking for one does not create the others.
 */
#include "game/ads/network_factory.h"

#include "game/ads/n_applovin.h"
#include "game/ads/n_chartboost.h"
#include "game/ads/n_custom_ads.h"
#include "game/ads/n_facebook_ads.h"
#include "game/ads/n_ironsorce.h"
#include "game/ads/n_unity_ads.h"

namespace game {

IAds& NetworkFactory::Network(NetworkType type, eng::Object* gameObject) {
    switch (type) {
        case NetworkType::ChartBoost: return N_ChartBoost::Instance();
        case NetworkType::UnityAd: return N_UnityAds::Instance();
        case NetworkType::Facebook: return N_FacebookAds::Instance(gameObject);
        case NetworkType::AppLovin: return N_AppLovin::Instance();
        case NetworkType::Ironsorce: return N_IronSorce::Instance();
        // There is no default label, so a compiler can warn about an enumerator left out; a value
        // such as 9 matches no case and reaches the return below.
        case NetworkType::CustomeAds:
        case NetworkType::Orgy: break;
    }
    return N_CustomAds::Instance();
}

}  // namespace game
