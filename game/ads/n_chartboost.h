#pragma once
// Chartboost as an interstitial source, always at its default location. Its flag is set by the
// waterfall's handler of Chartboost's cached event (LoadsAds), never by the adapter itself.
#include <memory>

#include "game/ads/iads.h"

namespace game {

class N_ChartBoost : public IAds {
public:
    static N_ChartBoost& Instance();

    void ini() override {}
    void LoadAds() override;
    void ShowAds() override;
    bool IsAviableIntersitial() override { return hasAd; }

    bool hasAd = false;
    static inline std::unique_ptr<N_ChartBoost> _instance;
};

}  // namespace game
