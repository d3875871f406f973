// Rewarded video: selections survive skipped and failed videos, and the next finished one grants all
// of them in order, each to whatever receives it; the video-task counter.
#include <gmock/gmock.h>

#include <climits>
#include <functional>

#include "ads_test_support.h"
#include "game/ads/unity_rewarded_video_calling.h"
#include "game/ads/video_tasks.h"
#include "game/shared/reward_screens.h"
#include "tests/game/watched_prefs.h"

namespace {

using namespace ads_test;
using game::UnityRewardedVideoCalling;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<std::string>* g_granted = nullptr;

void grant(const char* what) {
    if (g_granted) g_granted->push_back(what);
}

// Stand-ins for the main menu's and the gun store's components, under their scene names.
class MenuStandIn : public eng::Component, public game::LevelUnlockScreen {
public:
    void rewardedVideo() override { grant("level"); }
    static void describe(eng::TypeBuilder<MenuStandIn>& t) {
        // Registered under the scene's component name and not the class's own.
        t.name("UIManager");
        t.op("rewardedVideo", &MenuStandIn::rewardedVideo);
    }
};

class StoreStandIn : public eng::Component, public game::GunGrantScreen {
public:
    void mp5() override { grant("mp5"); }
    void ak47() override { grant("ak47"); }
    void m4rifle() override { grant("m4rifle"); }
    void shotgun() override { grant("shotgun"); }
    void sniperrifle() override { grant("sniperrifle"); }
    static void describe(eng::TypeBuilder<StoreStandIn>& t) {
        t.name("StoreUIManager");
        t.op("mp5", &StoreStandIn::mp5);
        t.op("ak47", &StoreStandIn::ak47);
        t.op("m4rifle", &StoreStandIn::m4rifle);
        t.op("shotgun", &StoreStandIn::shotgun);
        t.op("sniperrifle", &StoreStandIn::sniperrifle);
    }
};

class ThreadedRewardedVideo : public AdsWorld {
protected:
    ThreadedRewardedVideo() {
        eng::register_type<MenuStandIn>();
        eng::register_type<StoreStandIn>();
        g_granted = &granted;
        filling({SandboxNetwork::VendorAds}, 0.2);
        menu = engine.create_object("Menu");
        auto* menu_screen = menu->add_component<MenuStandIn>();
        store = engine.create_object("Store");
        auto* store_screen = store->add_component<StoreStandIn>();
        video = engine.create_object("Rewards")->add_component<UnityRewardedVideoCalling>();
        video->prefname = "WatchedVideo";
        video->mUimanager.set(menu_screen);
        video->mStoreUIManager.set(store_screen);
        // Longer than the 0.2 second fill delay, so a video has had time to arrive before the test
        // body starts.
        run(0.5f);
    }
    ~ThreadedRewardedVideo() override { g_granted = nullptr; }

    // Plays one rewarded video that ends as outcome says.
    void watch(kits::ShowResult outcome) {
        // The outcome has to be set before the show. The 0.5 second run below then leaves room for
        // the 0.2 second fill, which matters when a test plays several videos in a row.
        SandboxBehaviour b{FillMode::FillsAfter, 0.2};
        b.rewarded = outcome;
        sandbox.set_behaviour(SandboxNetwork::VendorAds, b);
        run(0.5f);
        video->ShowRewardedAd();
        close_ad();
    }
    int cash() { return engine.prefs().get_int("TotalCash"); }

    std::vector<std::string> granted;
    eng::Object* menu = nullptr;
    eng::Object* store = nullptr;
    UnityRewardedVideoCalling* video = nullptr;
};

// Each row makes its selections once and then plays its results in turn, so a reward in a later
// result proves the selection outlived the earlier ones.
TEST_F(ThreadedRewardedVideo, SelectionsWaitForAFinishedVideoThatGrantsThemAllInOrder) {
    using R = kits::ShowResult;
    struct Case {
        const char* what;
        std::vector<const char*> buttons;  // the selector operations the scene's buttons call
        std::vector<R> results;
        std::vector<std::string> granted;
        int cash_added;
        bool key_written;
    };
    // In the fourth row menuVideos and sniper are selected; the skipped and failed videos add
    // nothing, and the finished one grants sniperrifle and takes the cash from 50 to 150. The
    // fifth row presses the buttons in reverse to show that the grant order does not follow the
    // press order.
    const Case cases[] = {
        {"cash", {"menuVideos"}, {R::Finished}, {}, 100, true},
        {"skipped keeps the selection", {"menuVideos"}, {R::Skipped}, {}, 0, false},
        {"failed keeps the selection", {"levelsVideos"}, {R::Failed}, {}, 0, false},
        {"skipped, failed, then finished grants once", {"menuVideos", "sniper"},
         {R::Skipped, R::Failed, R::Finished}, {"sniperrifle"}, 100, true},
        {"level before guns, guns in table order",
         {"sniper", "shootgun", "m416", "ak47", "mp5", "levelsVideos"},
         {R::Finished}, {"level", "mp5", "ak47", "m4rifle", "shotgun", "sniperrifle"}, 0, true},
        {"nothing selected only writes the key", {}, {R::Finished}, {}, 0, true},
    };
    for (const auto& c : cases) {
        granted.clear();
        engine.prefs().delete_all();
        // Must come after delete_all, which would wipe it. Starting from 50 and not zero shows
        // that the reward is added to the balance and does not replace it.
        engine.prefs().set_int("TotalCash", 50);
        // Called by name, as the scene's buttons do, so a renamed or unregistered selector stops
        // the test here.
        for (const char* button : c.buttons) ASSERT_TRUE(video->call(button)) << button;
        for (R r : c.results) watch(r);
        EXPECT_EQ(granted, c.granted) << c.what;
        EXPECT_EQ(cash(), 50 + c.cash_added) << c.what;
        EXPECT_EQ(engine.prefs().has_key("WatchedVideo"), c.key_written) << c.what;
        const bool any_selected = video->menuVideo || video->levelsVideo || video->gunsVideo1 || video->gunsVideo2 ||
                                  video->gunsVideo3 || video->gunsVideo4 || video->gunsVideo5;
        // Flags are clear exactly when the last video finished. The row without selections fits
        // too, having none set and ending in Finished.
        EXPECT_EQ(any_selected, c.results.back() != R::Finished) << c.what;
        // What this extra video grants or saves is wiped at the top of the next row.
        watch(R::Finished);  // clears what a case left selected
    }
}

TEST_F(ThreadedRewardedVideo, AFinishedVideosRewardsAreOneCommit) {
    auto watched_prefs = std::make_unique<watched::WatchedPrefs>();
    // The reference is taken before ownership moves to the engine, and stays usable because the
    // object itself does not move.
    watched::WatchedPrefs& prefs = *watched_prefs;
    engine.set_prefs(std::move(watched_prefs));
    ASSERT_TRUE(video->call("menuVideos"));
    watch(kits::ShowResult::Finished);
    // The watched key and the cash must arrive together, in that order, so one is not stored
    // without the other.
    ASSERT_EQ(prefs.commits.size(), 1u);
    EXPECT_EQ(prefs.commits[0], (std::vector<std::string>{"WatchedVideo", "TotalCash"}));
}

// The full log is compared, so an additional line fails the test. A failed video logs at Error
// level, while a skipped one is merely Info.
TEST_F(ThreadedRewardedVideo, LogLinesOfTheThreeOutcomes) {
    for (auto r : {kits::ShowResult::Failed, kits::ShowResult::Skipped, kits::ShowResult::Finished}) watch(r);
    std::vector<std::pair<eng::LogLevel, std::string>> lines;
    for (const auto& l : engine.log().lines()) lines.emplace_back(l.level, l.text);
    EXPECT_THAT(lines, ElementsAre(std::pair{eng::LogLevel::Error, std::string("The ad failed to be shown.")},
                                   std::pair{eng::LogLevel::Info, std::string("The ad was skipped before reaching the end.")},
                                   std::pair{eng::LogLevel::Info, std::string("The ad was successfully shown.")}));
}

// The two screens go missing in different ways: the menu's reference is cleared while its object
// lives on, and the store's object is destroyed while the reference was set earlier.
TEST_F(ThreadedRewardedVideo, AMissingRewardScreenStillGetsItsRewardSaved) {
    video->mUimanager.set(nullptr);
    engine.destroy(store);
    engine.advance(0);
    video->levelsVideos();
    video->mp5();
    video->menuVideos();
    // Adding the 100 reward to INT_MAX - 10 would overflow, so the balance must stop at INT_MAX.
    engine.prefs().set_int("TotalCash", INT_MAX - 10);
    watch(kits::ShowResult::Finished);
    EXPECT_THAT(granted, IsEmpty());
    EXPECT_EQ(cash(), INT_MAX) << "the cash reward still comes, and cannot overflow";
    // Without their screens the level unlock and the gun are saved all the same.
    EXPECT_EQ(engine.prefs().get_int("TotalLevels"), 1);
    EXPECT_EQ(engine.prefs().get_int("unLockLevels"), 2);
    EXPECT_EQ(engine.prefs().get_int("MP5"), 1);
    EXPECT_FALSE(video->levelsVideo || video->gunsVideo1 || video->menuVideo);
    int warnings = 0;
    for (const auto& l : engine.log().lines()) warnings += l.level == eng::LogLevel::Warning;
    // Three rewards are selected but two screens are missing, and the count matches the screens;
    // the cash reward needs neither.
    EXPECT_EQ(warnings, 2);
}

TEST_F(ThreadedRewardedVideo, NotReadyShowsNothingAndAVideoWatchedAfterItsScreenWentStillPaysOnce) {
    sandbox.set_behaviour(SandboxNetwork::VendorAds, {FillMode::NeverFills});
    video->menuVideos();
    video->ShowRewardedAd();
    EXPECT_THAT(sandbox.calls("vendor.show"), IsEmpty());
    // The selection survives a show that never started. It is not made again below, so the 100
    // cash at the end comes from this first press.
    EXPECT_TRUE(video->menuVideo);

    filling({SandboxNetwork::VendorAds}, 0.2);
    run(0.5f);
    video->levelsVideos();
    video->sniper();
    video->prefname = "WatchedVideo";
    video->ShowRewardedAd();
    // The screen is replaced while the video plays: the component and both reward screens go.
    engine.destroy(&video->object());
    engine.destroy(menu);
    engine.destroy(store);
    // The video ends after its component was destroyed, so from here the test reads prefs and log
    // and no longer touches the video pointer.
    close_ad();
    EXPECT_EQ(cash(), 100) << "what it was watched for: the cash";
    EXPECT_EQ(engine.prefs().get_int("TotalLevels"), 1) << "the level unlock";
    EXPECT_EQ(engine.prefs().get_int("SniperRifle"), 1) << "the gun";
    EXPECT_EQ(engine.prefs().get_int("WatchedVideo"), 1);
    EXPECT_TRUE(engine.log().contains("The ad was successfully shown."));
    EXPECT_THAT(granted, IsEmpty());
    // Gives a repeated payment time to happen; a second one would bring the cash to 200.
    run(1.0f);
    EXPECT_EQ(cash(), 100) << "once";
}

TEST(VideoTasksCounter, CreatedOnceAtZeroThenLeftAlone) {
    eng::Engine engine;
    // Each call adds a fresh component, like the panel being opened again, and steps the engine by
    // zero time before reading the counter.
    auto start_panel = [&] {
        auto* tasks = engine.create_object("VideoTasks")->add_component<game::VideoTasks>();
        engine.advance(0);
        return tasks->counterValue;
    };
    EXPECT_EQ(start_panel(), 0);
    EXPECT_TRUE(engine.prefs().has_key("AdsCounter"));
    // A value other than the initial zero, so a second start that reset the counter would return 0
    // and not 4.
    engine.prefs().set_int("AdsCounter", 4);
    EXPECT_EQ(start_panel(), 4);
}

}  // namespace
