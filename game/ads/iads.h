#pragma once
// What the waterfall asks of every interstitial source.
namespace game {

class IAds {
public:
    virtual ~IAds() = default;
    // One-time SDK initialisation (empty for most sources).
    virtual void ini() = 0;
    // Starts fetching an interstitial unless one is ready; returns at once.
    virtual void LoadAds() = 0;
    virtual void ShowAds() = 0;
    virtual bool IsAviableIntersitial() = 0;
};

}  // namespace game
