#pragma once
// The interstitial waterfall, on the object "Main Camera" of every scene that shows ads: asks every
// network to load at once, and on a show request shows the first ready network in the fixed order of
// preference. Also hears Chartboost's load events and keeps an optional on-screen log.
#include <deque>
#include <string>
#include <vector>

#include "game/ads/ad_networks.h"
#include "platform/ads_chartboost.h"
#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/ui.h"

namespace game {

class LoadsAds : public eng::Component {
public:
    // Process-wide order of preference, head first; built once by the first LoadsAds to start and then
    // only walked. Empty until then.
    static inline ProcessLocal<std::deque<NetworkType>> _NetWorks;

    eng::Ref<eng::Text> text;

    void LoadAd();
    void ShowAd(bool LevelEnd);
    void printQueuePeek();
    void LoadChartBoost();
    void ShowChartBoost();
    void LoadStartApp();
    void ShowStartApp();
    void LoadUnityAd() {}
    void ShowUnityAd();
    void LoadAirpush() {}
    void ShowAirpush() {}

    void Show(const std::string& msg);
    void didCacheInterstitial(const std::string& location);
    void didFailToLoadInterstitial(const std::string& location, kits::ChartboostError error);

    void on_enabled() override;
    void on_first_active() override;
    void on_destroyed() override;

    static void describe(eng::TypeBuilder<LoadsAds>& t);

private:
    // Chartboost subscriptions, one pair per activation, withdrawn when the component goes.
    kits::ChartboostKit* subscribed_kit_ = nullptr;
    std::vector<int> subscriptions_;
};

}  // namespace game
