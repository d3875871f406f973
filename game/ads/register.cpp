/*
 * Makes the advertising components known to the engine, one registration per type, each type
 * supplying its scene name and fields through its own describe(). A new component needs a line
 * here before scene files can name it.
 */
#include "game/ads/register.h"

#include "game/ads/banners.h"
#include "game/ads/cross_promotion.h"
#include "game/ads/fb_logger.h"
#include "game/ads/loads_ads.h"
#include "game/ads/monotization.h"
#include "game/ads/unity_rewarded_video_calling.h"
#include "game/ads/video_tasks.h"

namespace game {

void register_ads_components() {
    eng::register_type<LoadsAds>();
    eng::register_type<Monotization>();
    eng::register_type<UnityRewardedVideoCalling>();
    eng::register_type<VideoTasks>();
    eng::register_type<fbbanner_gameobjectscript>();
    // Registered for use on a panel; Fb_BigBanner_gameObjectScript holds its own as a plain
    // member.
    eng::register_type<FB_Banner_Sq>();
    eng::register_type<Fb_BigBanner_gameObjectScript>();
    eng::register_type<crosspromostart>();
    eng::register_type<crosspromobanner>();
    eng::register_type<crosspromobannerbig>();
    eng::register_type<FbLogger>();
}

}  // namespace game
