#include "game/ads/crosspromo.h"

#include "game/ads/ads_config.h"

namespace game {

void crosspromo::LoadAdsInters() { call("LoadAds", {}); }

void crosspromo::DisplayAds() { call("Call", {std::string("q")}); }

void crosspromo::LogEvent(const std::string& name) { call("LogEvent", {name}); }

void crosspromo::call(const char* method, std::vector<kits::JavaArg> more) {
    kits::AndroidBridge* bridge = kits::android_bridge();
    if (!bridge) return;
    std::vector<kits::JavaArg> args{bridge->static_object_field(AdsConfig::activityClass, "currentActivity")};
    for (auto& a : more) args.push_back(std::move(a));
    // The bridge logs a missing class or method itself; the game reads no answer.
    bridge->call_static(AdsConfig::customAdsClass, method, args);
}

}  // namespace game
