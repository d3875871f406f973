#include "game/ads/unity_rewarded_video_calling.h"

#include <climits>
#include <type_traits>

#include "game/ads/main_thread.h"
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
    if (!service || !service->is_ready(placement)) return;
    // The result comes on the service's thread; the rewards change saved progress and scene objects,
    // so they are granted on the main thread, and only while this component exists.
    eng::Ref<UnityRewardedVideoCalling> self(this);
    service->show(placement, on_main_thread(std::function<void(kits::ShowResult)>([self](kits::ShowResult r) {
                      if (auto* s = self.get()) s->HandleShowResult(r);
                  })));
}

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

void UnityRewardedVideoCalling::grant_rewards() {
    eng::Log& log = engine().log();
    eng::Prefs& prefs = engine().prefs();
    if (prefname.empty()) log.warning("UnityRewardedVideoCalling on \"" + object().path() + "\": prefname is not set");
    else prefs.set_int(prefname, 1);

    if (levelsVideo) {
        if (auto* menu = receiver<LevelUnlockReward>(mUimanager, "mUimanager", "rewardedVideo")) menu->rewardedVideo();
        levelsVideo = false;
    }
    if (menuVideo) {
        const int cash = prefs.get_int("TotalCash");
        prefs.set_int("TotalCash", cash > INT_MAX - 100 ? INT_MAX : cash + 100);
        menuVideo = false;
    }
    struct Gun {
        bool UnityRewardedVideoCalling::*selection;
        const char* reward;
        void (GunGrants::*grant)();
    };
    static constexpr Gun guns[] = {
        {&UnityRewardedVideoCalling::gunsVideo1, "mp5", &GunGrants::mp5},
        {&UnityRewardedVideoCalling::gunsVideo2, "ak47", &GunGrants::ak47},
        {&UnityRewardedVideoCalling::gunsVideo3, "m4rifle", &GunGrants::m4rifle},
        {&UnityRewardedVideoCalling::gunsVideo4, "shotgun", &GunGrants::shotgun},
        {&UnityRewardedVideoCalling::gunsVideo5, "sniperrifle", &GunGrants::sniperrifle},
    };
    for (const Gun& g : guns) {
        if (!(this->*g.selection)) continue;
        this->*g.selection = false;
        if (auto* store = receiver<GunGrants>(mStoreUIManager, "mStoreUIManager", g.reward)) (store->*g.grant)();
    }
}

template <class Receiver>
Receiver* UnityRewardedVideoCalling::receiver(const eng::Ref<eng::Object>& target, const char* target_field,
                                              const char* reward) {
    Receiver* r = target ? target->get_component<Receiver>() : nullptr;
    if (!r) {
        const char* kind = std::is_same_v<Receiver, LevelUnlockReward> ? "UIManager" : "StoreUIManager";
        engine().log().warning("UnityRewardedVideoCalling on \"" + object().path() + "\": " + target_field +
                               " has no " + kind + "; reward \"" + reward + "\" not granted");
    }
    return r;
}

}  // namespace game
