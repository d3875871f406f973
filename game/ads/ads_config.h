#pragma once
// The ad configuration: the networks' order of preference, and the placements, application key,
// privacy address and Android class names, which are build settings handed in at start-up.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/ads/ad_networks.h"

namespace eng {
class Log;
}

namespace game {

class AdsConfig {
public:
    // Audience Network placements: "<app id>_<placement>", two 15-digit numbers, one app id for all three.
    static inline std::string FacebookAdID_Banner;
    static inline std::string FacebookAdID_Banner_medium;
    static inline std::string FacebookAdID;
    // IronSource application key, 8 lowercase hexadecimal characters. A secret: never logged.
    static inline std::string IronSource;
    static inline std::string privacyLink;
    // Fully qualified Java names of the makers' custom-ads bridge class and of the class whose static
    // field "currentActivity" is the running activity.
    static inline std::string customAdsClass;
    static inline std::string activityClass;

    // A new list on every call, most preferred first.
    static std::vector<NetworkType> NetWorks();

    // The build-setting keys.
    static constexpr std::string_view facebook_banner_key = "ads.facebook_banner";
    static constexpr std::string_view facebook_banner_medium_key = "ads.facebook_banner_medium";
    static constexpr std::string_view facebook_interstitial_key = "ads.facebook_interstitial";
    static constexpr std::string_view ironsource_app_key_key = "ads.ironsource_app_key";
    static constexpr std::string_view privacy_link_key = "ads.privacy_link";
    static constexpr std::string_view custom_ads_class_key = "ads.custom_ads_class";
    static constexpr std::string_view activity_class_key = "ads.activity_class";

    // Takes the "ads." keys of settings (others are not ours and are ignored); a key not given keeps
    // its value, an empty value leaves its role unconfigured. Any malformed value or unknown "ads." key
    // is logged and nothing at all is applied: returns false.
    static bool configure(const std::map<std::string, std::string, std::less<>>& settings, eng::Log& log);
};

}  // namespace game
