#pragma once
// The screens a watched rewarded video pays through, so they can show the reward at once: the main
// menu's level selection (UIManager) and the gun store (StoreUIManager). The rewarded video reaches them
// through its scene references with get_component<...>(); without one it saves the reward itself.
namespace game {

class LevelUnlockScreen {
public:
    virtual ~LevelUnlockScreen() = default;
    // One more open level, and the level list refreshed.
    virtual void rewardedVideo() = 0;
};

class GunGrantScreen {
public:
    virtual ~GunGrantScreen() = default;
    // The gun owned, and its offer hidden.
    virtual void mp5() = 0;
    virtual void ak47() = 0;
    virtual void m4rifle() = 0;
    virtual void shotgun() = 0;
    virtual void sniperrifle() = 0;
};

}  // namespace game
