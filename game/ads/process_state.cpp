/*
 * Drops the process-wide ad objects so that they are built again on next use.
 */
#include "game/ads/process_state.h"

#include "game/ads/fb_logger.h"
#include "game/ads/loads_ads.h"
#include "game/ads/n_applovin.h"
#include "game/ads/n_chartboost.h"
#include "game/ads/n_custom_ads.h"
#include "game/ads/n_facebook_ads.h"
#include "game/ads/n_ironsorce.h"
#include "game/ads/n_unity_ads.h"

namespace game {

// References obtained earlier from an adapter's Instance() must not be used after this.
void reset_ads_process_state() {
    N_CustomAds::_instance.reset();
    N_ChartBoost::_instance.reset();
    N_UnityAds::_instance.reset();
    // The object counter keeps running, so a late answer cannot match a new adapter's object.
    N_FacebookAds::_instance.reset();
    N_AppLovin::_instance.reset();
    N_IronSorce::_instance.reset();
    LoadsAds::_NetWorks.reset();
    FbLogger::local.reset();
}

}  // namespace game
