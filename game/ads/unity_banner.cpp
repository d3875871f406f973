/*
 * Asks the vendor service whether the banner placement is ready; a request to load only writes an
 * error to the log.
 */
#include "game/ads/unity_banner.h"

#include "platform/ad_kits.h"
#include "platform/engine/engine.h"

namespace game {

void Unity_Banner::loadBanner() {
    if (eng::Engine* e = eng::Engine::current()) e->log().error("Unity_Banner.loadBanner() is not implemented");
}

bool Unity_Banner::hasBanner() {
    kits::VendorAdsKit* service = kits::ad_kits().vendor_ads;
    return service && service->is_ready(bannerPlacement);
}

}  // namespace game
