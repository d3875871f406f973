#pragma once
// What a banner provider offers. Only Unity_Banner implements it, and nothing in the game creates one.
namespace game {

class Ibanner {
public:
    virtual ~Ibanner() = default;
    virtual void loadBanner() = 0;
    virtual void ShowBanner() = 0;
    virtual bool hasBanner() = 0;
    virtual void HideBanner() = 0;
};

}  // namespace game
