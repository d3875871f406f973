#pragma once
// Rewarded videos from the engine vendor's service (placement "rewardedVideo") for the main menu, its
// level selection and the gun store. Buttons select a reward, then ask for the video; a video watched
// to the end grants every selected reward and clears its selection. Skipped or failed videos keep the
// selections for the next one.
#include <array>
#include <string>

#include "game/shared/link.h"
#include "game/shared/reward_screens.h"
#include "platform/ads_vendor_service.h"
#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"

namespace game {

class UnityRewardedVideoCalling : public eng::Component {
public:
    bool menuVideo = false;
    bool levelsVideo = false;
    bool gunsVideo1 = false;  // MP5
    bool gunsVideo2 = false;  // AK-47
    bool gunsVideo3 = false;  // M4 rifle
    bool gunsVideo4 = false;  // shotgun
    bool gunsVideo5 = false;  // sniper rifle
    // Saved key set to 1 after every fully watched video.
    std::string prefname;
    // The main menu's UIManager and the gun store's StoreUIManager, which show the rewards they grant.
    // Without one, the reward's saved progress is written all the same.
    Link<LevelUnlockScreen> mUimanager;
    Link<GunGrantScreen> mStoreUIManager;

    void levelsVideos() { levelsVideo = true; }
    void menuVideos() { menuVideo = true; }
    void mp5() { gunsVideo1 = true; }
    void ak47() { gunsVideo2 = true; }
    void m416() { gunsVideo3 = true; }
    void shootgun() { gunsVideo4 = true; }
    void sniper() { gunsVideo5 = true; }
    void ShowRewardedAd();

    static void describe(eng::TypeBuilder<UnityRewardedVideoCalling>& t);

private:
    // What a video was started for, kept with its result callback.
    struct Selection {
        std::string prefname;
        bool levels = false;
        bool cash = false;
        std::array<bool, 5> guns{};  // gunsVideo1 .. gunsVideo5
    };
    Selection selection() const;
    static void pay_without_screen(const Selection& s);
    void HandleShowResult(kits::ShowResult result);
    void grant_rewards();
    // The screen the reward shows on, through its scene reference; nullptr (said in the log) without one.
    template <class Screen>
    Screen* screen_of(const Link<Screen>& target, const char* target_field, const char* kind, const char* operation);
};

}  // namespace game
