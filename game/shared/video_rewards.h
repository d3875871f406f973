#pragma once
// What a rewarded video watched to the end grants through the menus: implemented by the main menu's
// UIManager (one more open level) and the gun store's StoreUIManager (one gun without payment). The
// rewarded-video component finds them on the objects its scene wiring names.
namespace game {

class LevelUnlockReward {
public:
    virtual ~LevelUnlockReward() = default;
    // Opens one more level and refreshes the level buttons.
    virtual void rewardedVideo() = 0;
};

class GunGrants {
public:
    virtual ~GunGrants() = default;
    // Each sets its gun's ownership key to 1 and hides the gun's buy controls.
    virtual void mp5() = 0;
    virtual void ak47() = 0;
    virtual void m4rifle() = 0;
    virtual void shotgun() = 0;
    virtual void sniperrifle() = 0;
};

}  // namespace game
