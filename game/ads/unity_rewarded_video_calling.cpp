/*
 * Takes a rewarded video from the request to the payout. ShowRewardedAd copies the current
 * selection into a callback that is brought to the main thread. If the component still exists when
 * the result arrives, HandleShowResult and grant_rewards pay through the scene's screens and clear
 * the flags; if not, pay_without_screen pays from the copy straight into the saved progress. Both
 * routes share the gun_rewards table, whose row order has to match gunsVideo1 to gunsVideo5 and
 * Selection::guns.
 */
#include "game/ads/unity_rewarded_video_calling.h"

#include <memory>

#include "game/ads/main_thread.h"
#include "game/shared/reward_screens.h"
#include "game/shared/rewards.h"
#include "game/shared/saved_keys.h"
#include "platform/ad_kits.h"
#include "platform/engine/engine.h"

namespace game {

namespace {
constexpr const char* placement = "rewardedVideo";
}

void UnityRewardedVideoCalling::describe(eng::TypeBuilder<UnityRewardedVideoCalling>& t) {
    t.name("UnityRewardedVideoCalling");
    t.field("menuVideo", &UnityRewardedVideoCalling::menuVideo);
    t.field("levelsVideo", &UnityRewardedVideoCalling::levelsVideo);
    t.field("gunsVideo1", &UnityRewardedVideoCalling::gunsVideo1);
    t.field("gunsVideo2", &UnityRewardedVideoCalling::gunsVideo2);
    t.field("gunsVideo3", &UnityRewardedVideoCalling::gunsVideo3);
    t.field("gunsVideo4", &UnityRewardedVideoCalling::gunsVideo4);
    t.field("gunsVideo5", &UnityRewardedVideoCalling::gunsVideo5);
    t.field("prefname", &UnityRewardedVideoCalling::prefname);
    t.field("mUimanager", &UnityRewardedVideoCalling::mUimanager);
    t.field("mStoreUIManager", &UnityRewardedVideoCalling::mStoreUIManager);
    t.op("levelsVideos", &UnityRewardedVideoCalling::levelsVideos);
    t.op("menuVideos", &UnityRewardedVideoCalling::menuVideos);
    t.op("mp5", &UnityRewardedVideoCalling::mp5);
    t.op("ak47", &UnityRewardedVideoCalling::ak47);
    t.op("m416", &UnityRewardedVideoCalling::m416);
    t.op("shootgun", &UnityRewardedVideoCalling::shootgun);
    t.op("sniper", &UnityRewardedVideoCalling::sniper);
    t.op("ShowRewardedAd", &UnityRewardedVideoCalling::ShowRewardedAd);
}

void UnityRewardedVideoCalling::ShowRewardedAd() {
    kits::VendorAdsKit* service = kits::ad_kits().vendor_ads;
    // Without a service or a ready video the request ends silently. The selected flags stay set,
    // so the next finished video pays them too.
    if (!service || !service->is_ready(placement)) return;
    // The result comes on the service's thread; the rewards change saved progress and scene objects,
    // so they are granted on the main thread. A video watched to the end pays once what it was watched
    // for, also when its screen has been replaced meanwhile: then the saved progress is written here.
    eng::Ref<UnityRewardedVideoCalling> self(this);
    // Held by shared_ptr because std::function copies its target: every copy of the callback must
    // see the same flag. A result other than Finished leaves it false.
    auto paid = std::make_shared<bool>(false);
    service->show(placement, on_main_thread(std::function<void(kits::ShowResult)>(
                                 [self, paid, watched_for = selection()](kits::ShowResult r) {
                                     if (*paid) return;
                                     if (auto* s = self.get()) {
                                         *paid = r == kits::ShowResult::Finished;
                                         // This route reads the component's flags as they are now,
                                         // not watched_for, so a reward selected while the video
                                         // was running is granted as well.
                                         s->HandleShowResult(r);
                                     } else if (r == kits::ShowResult::Finished) {
                                         *paid = true;
                                         pay_without_screen(watched_for);
                                     }
                                 })));
}

// Filled by position, so the order here must follow the members of Selection: levels takes
// levelsVideo and cash takes menuVideo.
UnityRewardedVideoCalling::Selection UnityRewardedVideoCalling::selection() const {
    return {prefname, levelsVideo, menuVideo, {gunsVideo1, gunsVideo2, gunsVideo3, gunsVideo4, gunsVideo5}};
}

namespace {
// The gun rewards in grant order: the selection, the store's operation, the saved key it writes.
struct GunReward {
    bool UnityRewardedVideoCalling::*selection;
    void (GunGrantScreen::*grant)();
    const char* operation;
    const char* key;
};
// Row i belongs to Selection::guns[i]; a further gun needs a row here, a flag in the component and
// a larger array. The operation is the store's name, not this component's: gunsVideo3 is selected
// by m416() but granted through m4rifle().
constexpr GunReward gun_rewards[] = {
    {&UnityRewardedVideoCalling::gunsVideo1, &GunGrantScreen::mp5, "mp5", keys::MP5},
    {&UnityRewardedVideoCalling::gunsVideo2, &GunGrantScreen::ak47, "ak47", keys::AK47},
    {&UnityRewardedVideoCalling::gunsVideo3, &GunGrantScreen::m4rifle, "m4rifle", keys::M4Rifle},
    {&UnityRewardedVideoCalling::gunsVideo4, &GunGrantScreen::shotgun, "shotgun", keys::Shotgun},
    {&UnityRewardedVideoCalling::gunsVideo5, &GunGrantScreen::sniperrifle, "sniperrifle", keys::SniperRifle},
};
}  // namespace

// Static because no component is left to call it on: everything it needs comes from s and the
// current engine.
void UnityRewardedVideoCalling::pay_without_screen(const Selection& s) {
    eng::Engine* engine = eng::Engine::current();
    if (!engine) return;
    eng::Prefs& prefs = engine->prefs();
    engine->log().info("The ad was successfully shown.");
    engine->log().warn("UnityRewardedVideoCalling", "", "its screen was gone when the video ended; the reward is saved");
    // An empty name is passed over silently here, while grant_rewards logs a warning for it.
    if (!s.prefname.empty()) prefs.set_int(s.prefname, 1);
    if (s.levels) rewards::unlock_one_more_level(prefs);
    if (s.cash) rewards::add_cash(prefs, rewards::video_cash);
    // Counts by index because s.guns and gun_rewards are parallel arrays.
    for (std::size_t i = 0; i < std::size(gun_rewards); ++i)
        if (s.guns[i]) rewards::grant_gun(prefs, gun_rewards[i].key);
}

// Only Finished gets past the switch, so after any other result the flags and the saved progress
// are untouched.
void UnityRewardedVideoCalling::HandleShowResult(kits::ShowResult result) {
    eng::Log& log = engine().log();
    switch (result) {
        case kits::ShowResult::Failed: log.error("The ad failed to be shown."); return;
        case kits::ShowResult::Skipped: log.info("The ad was skipped before reaching the end."); return;
        case kits::ShowResult::Finished: break;
        default: return;
    }
    log.info("The ad was successfully shown.");
    // The flag, the cash and the guns of one video are saved as one commit.
    engine().prefs().write_together([this] { grant_rewards(); });
}

// Clears each flag it pays, so the next video does not pay the same selection again. With
// menuVideo and gunsVideo1 set, one video adds video_cash, grants the MP5 and leaves both flags
// false.
void UnityRewardedVideoCalling::grant_rewards() {
    eng::Log& log = engine().log();
    eng::Prefs& prefs = engine().prefs();
    if (prefname.empty()) log.warn("UnityRewardedVideoCalling", object().path(), "prefname is not set");
    else prefs.set_int(prefname, 1);

    if (levelsVideo) {
        // Either the screen's operation or the direct write runs, never both, so one video is not
        // counted as two unlocks.
        if (auto* screen = screen_of<LevelUnlockScreen>(mUimanager, "mUimanager", "UIManager", "rewardedVideo"))
            screen->rewardedVideo();
        else
            rewards::unlock_one_more_level(prefs);
        levelsVideo = false;
    }
    if (menuVideo) {
        rewards::add_cash(prefs, rewards::video_cash);
        menuVideo = false;
    }
    for (const GunReward& g : gun_rewards) {
        if (!(this->*g.selection)) continue;
        // Cleared before the store is called, so the flag is already false if that call leads back
        // here.
        this->*g.selection = false;
        if (auto* store = screen_of<GunGrantScreen>(mStoreUIManager, "mStoreUIManager", "StoreUIManager", g.operation))
            (store->*g.grant)();
        else
            rewards::grant_gun(prefs, g.key);
    }
}

// Can be defined below its uses because both instantiations, for LevelUnlockScreen and
// GunGrantScreen, are in this file; a use from another file would need the definition in the
// header.
template <class Screen>
Screen* UnityRewardedVideoCalling::screen_of(const Link<Screen>& target, const char* target_field, const char* kind,
                                             const char* operation) {
    // The three strings serve only the warning. A missing store during the AK-47 reward gives:
    // mStoreUIManager holds no StoreUIManager; reward "ak47" saved without its screen.
    Screen* screen = target.get();
    if (!screen)
        warn(std::string(target_field) + " holds no " + kind + "; reward \"" + operation + "\" saved without its screen");
    return screen;
}

}  // namespace game
