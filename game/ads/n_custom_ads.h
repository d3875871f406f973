#pragma once
// The makers' own custom-ads service as an interstitial source. It counts as ready from the moment it
// was asked to load until the next show, whether or not the bridge found an ad: the last resort.
#include <memory>

#include "game/ads/crosspromo.h"
#include "game/ads/iads.h"

namespace game {

class N_CustomAds : public IAds {
public:
    static N_CustomAds& Instance();

    void ini() override {}
    void LoadAds() override;
    void ShowAds() override;
    bool IsAviableIntersitial() override { return hasAd; }

    bool hasAd = false;
    static inline crosspromo promo;
    static inline std::unique_ptr<N_CustomAds> _instance;
};

}  // namespace game
