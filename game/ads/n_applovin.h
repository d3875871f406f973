#pragma once
// AppLovin as an interstitial source, default zone. It keeps no flag: the SDK is asked every time.
#include <memory>

#include "game/ads/iads.h"

namespace game {

class N_AppLovin : public IAds {
public:
    // The first call creates the adapter and initialises the SDK.
    static N_AppLovin& Instance();

    void ini() override;
    void LoadAds() override;
    void ShowAds() override;
    bool IsAviableIntersitial() override;

    static inline std::unique_ptr<N_AppLovin> _instance;
};

}  // namespace game
