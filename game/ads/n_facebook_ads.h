#pragma once
// Facebook Audience Network as an interstitial source. Each load creates a new interstitial object,
// registered with the scene object of the adapter's most recent caller; only the current object's
// load counts, so an answer from one it replaced cannot mark an unloaded ad as ready.
#include <cstdint>
#include <memory>

#include "game/ads/iads.h"
#include "platform/ads_audience_network.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"

namespace game {

class N_FacebookAds : public IAds {
public:
    // Binds the adapter to gameObject on every call, not only the first.
    static N_FacebookAds& Instance(eng::Object* gameObject);
    void setGameOject(eng::Object* gameobject) { _gameobject = gameobject; }

    void ini() override {}
    void LoadAds() override;
    void ShowAds() override;
    bool IsAviableIntersitial() override { return hasAd; }

    bool hasAd = false;
    std::unique_ptr<kits::AudienceInterstitial> _facebookAd;
    eng::Ref<eng::Object> _gameobject;
    static inline std::unique_ptr<N_FacebookAds> _instance;

private:
    // Numbers the interstitial objects across the process, so a late answer finds out whether its
    // object is still the current one (also across a new adapter).
    static inline std::uint64_t objects_made_ = 0;
    std::uint64_t current_object_ = 0;
};

}  // namespace game
