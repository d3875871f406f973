// The interstitial waterfall: one load request to every network, one show from the first ready network
// in the fixed order, Chartboost's events, the start-up initialisations and the on-screen log.
#include <gmock/gmock.h>

#include <thread>

#include "ads_test_support.h"
#include "game/ads/ad_networks.h"

namespace {

using namespace ads_test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Adds to AdsWorld, whose networks all start silent, a filtered view of the sandbox's call record,
// so a test can compare the exact order of initialisations, loads and shows.
class ThreadedWaterfall : public AdsWorld {
protected:
    // The calls that ask for or show an ad, leaving out readiness questions and subscriptions.
    std::vector<std::string> requests() const {
        // The filter works on substrings of the whole recorded call, arguments included, so a
        // placement or class name containing one of these words would drop its call from the
        // result too.
        std::vector<std::string> out;
        for (auto& c : sandbox.calls())
            if (c.find("ready") == std::string::npos && c.find("preloaded") == std::string::npos &&
                c.find("subscribe") == std::string::npos && c.find("static_object_field") == std::string::npos)
                out.push_back(c);
        return out;
    }
};

TEST_F(ThreadedWaterfall, StartingInitialisesTheAdaptersInOrderAndEveryStartAgain) {
    // The first camera() call also advances a frame of zero length, which is what starts the
    // waterfall; later calls return the same component.
    camera();
    const std::string init = std::string("ironsource.init(") + ironsource_key + ", [interstitial])";
    // IronSource and AppLovin also initialise when their adapters are created.
    EXPECT_THAT(requests(), ElementsAre(init, init, "applovin.initialise()", "applovin.initialise()"));
    // The second start is measured alone. The adapters made for the first waterfall belong to the
    // process-wide ad state and still exist, so each initialisation is now expected once instead
    // of twice.
    sandbox.clear_calls();
    engine.create_object("Main Camera")->add_component<game::LoadsAds>();
    engine.advance(0);
    EXPECT_THAT(requests(), ElementsAre(init, "applovin.initialise()"));
}

TEST_F(ThreadedWaterfall, NothingLoadedShowsAndLogsNothing) {
    camera().ShowAd(true);
    EXPECT_THAT(sandbox.shown(), IsEmpty());
    EXPECT_THAT(screen_log(), IsEmpty());
}

TEST_F(ThreadedWaterfall, LoadAsksEveryNetworkButTheVendorServiceInOrder) {
    camera();
    // Drops the start-up initialisations, so the list below holds nothing but what LoadAd itself
    // asks for.
    sandbox.clear_calls();
    camera().LoadAd();
    const std::string cls = game::AdsConfig::customAdsClass;
    EXPECT_THAT(requests(),
                ElementsAre("ironsource.load_interstitial()",
                            std::string("audience.create_interstitial(") + interstitial_placement + ") -> audience#1",
                            "audience#1.register_with(Main Camera)", "audience#1.load()",
                            "android.call_static(" + cls + ", LoadAds, object#1)",
                            "chartboost.cache_interstitial(Default)", "applovin.preload_interstitial()"));
}

TEST_F(ThreadedWaterfall, WithEveryOutsideNetworkFailingTheCustomAdIsTheLastResort) {
    // Silent networks would never answer; these answer with a failure after 0.2 seconds, well
    // inside the one second run below, so the failure events have been heard before the first
    // show.
    for (auto n : {SandboxNetwork::Chartboost, SandboxNetwork::AudienceNetwork, SandboxNetwork::AppLovin,
                   SandboxNetwork::IronSource, SandboxNetwork::VendorAds, SandboxNetwork::CustomAds})
        sandbox.set_behaviour(n, {FillMode::Fails, 0.2});
    camera().LoadAd();
    run(1);
    camera().ShowAd(true);
    // The two show requests add a single line between them: the custom ad's turn is spent by one
    // request even though the bridge has nothing to display.
    camera().ShowAd(true);
    EXPECT_THAT(screen_log(), ElementsAre("didFailToLoadInterstitialNoAdFound", "simpleCustomeAds"));
    EXPECT_THAT(sandbox.shown(), IsEmpty()) << "the bridge had nothing, so nothing appeared";
}

TEST_F(ThreadedWaterfall, ShowsTheEarliestReadyNetworkThenTheNextThenNothingUntilTheNextLoad) {
    // Both fill after the default 0.5 seconds, so the one second run leaves the two of them ready
    // together and the order of the shows is the waterfall's choice, not the order of arrival.
    filling({SandboxNetwork::AudienceNetwork, SandboxNetwork::CustomAds});
    camera().LoadAd();
    run(1);
    for (bool level_end : {true, false, true}) {  // the value is not used
        camera().ShowAd(level_end);
        // Each ad runs out before the next request, so three requests meet Facebook, then the
        // custom ad, then an empty waterfall.
        close_ad();
    }
    EXPECT_THAT(screen_log(), ElementsAre("simpleFacebook", "simpleCustomeAds"));
    EXPECT_THAT(sandbox.shown(), ElementsAre("audience", "custom"));

    // AppLovin now fills without delay and is ready along with Facebook, which still has to win by
    // its place in the order.
    sandbox.set_behaviour(SandboxNetwork::AppLovin, {FillMode::FillsAfter, 0});
    camera().LoadAd();
    run(1);
    camera().ShowAd(true);
    // The on-screen log is cumulative, so the first two entries are those of the earlier shows and
    // only the third belongs to the new load.
    EXPECT_THAT(screen_log(), ElementsAre("simpleFacebook", "simpleCustomeAds", "simpleFacebook"))
        << "a new load readies Facebook again, ahead of AppLovin";
}

TEST_F(ThreadedWaterfall, QueuePeekListsTheSixNetworksInOrderAfterShows) {
    filling({SandboxNetwork::AudienceNetwork});
    camera().LoadAd();
    run(1);
    camera().ShowAd(true);
    close_ad();
    camera().printQueuePeek();
    // The empty entry is a blank line that the listing writes ahead of the names. N_CustomAds
    // reads True although only the audience network was set to fill, so after a load that flag
    // does not tell whether a custom ad arrived.
    EXPECT_THAT(screen_log(),
                ElementsAre("simpleFacebook", "", "Facebook", "UnityAd", "AppLovin", "Ironsorce", "ChartBoost",
                            "CustomeAds", "N_CustomAds avaiable : True", "N_ChartBoost avaiable : False",
                            "N_UnityAds avaiable : False", "Sandbox Video Ads : False"));
}

TEST_F(ThreadedWaterfall, ChartboostEventsSetTheFlagForAnyLocationAndFailuresOnlyLog) {
    camera();
    sandbox.set_behaviour(SandboxNetwork::Chartboost, {FillMode::FillsAfter, 0});
    // The waterfall's own loads use the location Default; a different one here shows that the
    // event handler does not compare locations.
    sandbox.chartboost().cache_interstitial("Level Complete");
    // An event is heard in one frame and its handler runs in the next, so two frames must pass
    // before the flag or the log can be checked.
    engine.advance(0);
    engine.advance(0);
    EXPECT_TRUE(game::N_ChartBoost::Instance().hasAd);
    // Put back by hand, so that the check after the failed load would notice a failure event that
    // set the flag.
    game::N_ChartBoost::Instance().hasAd = false;
    SandboxBehaviour failing{FillMode::Fails, 0};
    // The error's name ends up as the tail of the logged line, so a specific error is chosen to
    // tell it from the no-ad case.
    failing.chartboost_error = kits::ChartboostError::InternetUnavailable;
    sandbox.set_behaviour(SandboxNetwork::Chartboost, failing);
    camera().LoadChartBoost();
    engine.advance(0);
    engine.advance(0);
    EXPECT_FALSE(game::N_ChartBoost::Instance().hasAd);
    EXPECT_THAT(screen_log(), ElementsAre("didCacheInterstitial", "didFailToLoadInterstitialInternetUnavailable"));
}

TEST_F(ThreadedWaterfall, ShowChartBoostAsksEvenWithNothingCachedAndClearsTheFlag) {
    // Set without caching anything, so a cleared flag can only come from the show call and not
    // from an ad having been used up.
    game::N_ChartBoost::Instance().hasAd = true;
    camera().ShowChartBoost();
    EXPECT_FALSE(game::N_ChartBoost::Instance().hasAd);
    EXPECT_THAT(sandbox.calls("chartboost.show"), ElementsAre("chartboost.show_interstitial(Default)"));
}

TEST_F(ThreadedWaterfall, ADestroyedWaterfallIsNeverTouchedByChartboostEvents) {
    sandbox.set_behaviour(SandboxNetwork::Chartboost, {FillMode::FillsAfter, 0});
    // Built by hand because camera() remembers its waterfall for the rest of the test; one that is
    // about to be destroyed would leave it with a dangling pointer.
    eng::Object* old_cam = engine.create_object("Main Camera");
    auto* old_log = old_cam->add_component<eng::Text>();
    old_cam->add_component<game::LoadsAds>()->text = old_log;
    engine.advance(0);

    // The event is heard this frame, before the component goes at the frame's end; its handler runs
    // in the next frame and must find the component gone.
    sandbox.chartboost().cache_interstitial("Default");
    engine.destroy(old_cam);
    engine.advance(0);
    engine.advance(0);
    EXPECT_EQ(sandbox.chartboost().subscription_count(), 0u) << "subscriptions go with the component";
    EXPECT_FALSE(game::N_ChartBoost::Instance().hasAd) << "the handler of a destroyed waterfall does not run";

    camera();  // a live waterfall still hears the events
    sandbox.chartboost().cache_interstitial("Default");
    engine.advance(0);
    engine.advance(0);
    EXPECT_TRUE(game::N_ChartBoost::Instance().hasAd);
    // The new camera has its own text, so a single line here means the event reached the live
    // waterfall once.
    EXPECT_THAT(screen_log(), ElementsAre("didCacheInterstitial"));
}

TEST_F(ThreadedWaterfall, ARequestBeforeAnyWaterfallStartedShowsNothing) {
    // With the flag already set, a started waterfall would have a custom ad to offer, so the
    // request is refused for the missing start and not for want of an ad.
    game::N_CustomAds::Instance().hasAd = true;
    eng::Object* cam = engine.create_object("Main Camera");
    // An inactive object keeps its component from starting, which leaves ShowAd to run on a
    // waterfall that has not been set up.
    cam->set_active(false);
    auto* early = cam->add_component<game::LoadsAds>();
    early->ShowAd(true);
    EXPECT_TRUE(game::N_CustomAds::Instance().hasAd);
}

// Frames run without waiting for the kit thread, so its answers land while the game reads the flags.
TEST_F(ThreadedWaterfall, AnswersArrivingWhileFramesRunAreTakenOnTheMainThread) {
    sandbox.set_lockstep(false);
    // The fill time of 0.01 seconds is shorter than the 0.02 second frame, so answers can land
    // close to the moment the flags are read.
    filling({SandboxNetwork::AudienceNetwork, SandboxNetwork::Chartboost}, 0.01);
    camera();
    int shows = 0;
    // The frame limit ends the loop when answers stop coming; the final count then fails the test
    // instead of letting it hang.
    for (int frame = 0; frame < 20000 && shows < 20; ++frame) {
        camera().LoadAd();
        engine.advance(0.02f);
        std::this_thread::yield();
        if (game::N_FacebookAds::_instance->hasAd || game::N_ChartBoost::Instance().hasAd) {
            camera().ShowAd(true);
            ++shows;
            // Closed at once instead of running frames until it expires, as close_ad() does, so
            // the next show is not held up.
            if (eng::Object* ad = engine.find("SandboxAd")) ad->get_component<kits::SandboxAdView>()->close();
        }
    }
    EXPECT_EQ(shows, 20);
}

}  // namespace
