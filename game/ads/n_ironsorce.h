#pragma once
// IronSource as an interstitial source. It keeps no flag: the SDK is asked every time.
#include <memory>

#include "game/ads/iads.h"

namespace game {

class N_IronSorce : public IAds {
public:
    // The first call creates the adapter and initialises the SDK.
    static N_IronSorce& Instance();

    // Initialises the SDK with AdsConfig::IronSource for the interstitial unit only.
    void ini() override;
    void LoadAds() override;
    void ShowAds() override;
    bool IsAviableIntersitial() override;

    static inline std::unique_ptr<N_IronSorce> _instance;
};

}  // namespace game
