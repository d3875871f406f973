#pragma once
// The engine vendor's ad service as an interstitial source: it fetches by itself, so loading does
// nothing; the readiness question refreshes the flag.
#include <memory>

#include "game/ads/iads.h"

namespace game {

class N_UnityAds : public IAds {
public:
    static N_UnityAds& Instance();

    void ini() override {}
    void LoadAds() override {}
    void ShowAds() override;
    bool IsAviableIntersitial() override;

    bool hasAd = false;
    static inline std::unique_ptr<N_UnityAds> _instance;
};

}  // namespace game
