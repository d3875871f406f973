// The ad adapters, their factory and the configuration: which adapter serves which identifier, how
// the flags move, what each adapter asks of its kit, and how build settings are taken in.
#include <gmock/gmock.h>

#include <thread>

#include "ads_test_support.h"
#include "game/ads/ad_networks.h"
#include "game/ads/fb_logger.h"
#include "game/ads/loads_ads.h"
#include "game/ads/main_thread.h"

namespace {

using namespace ads_test;
using game::NetworkFactory;
using game::NetworkType;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Drives the ad adapters through the sandbox kits of the AdsWorld fixture and reads the result
// from two sides: the adapters' readiness flags and the sandbox's list of recorded calls. A test
// sets how a network answers, asks an adapter to load, lets simulated time pass with run() and
// then checks both. The adapters are kept for the whole process, so the tests built without the
// fixture reset that state themselves. The remaining tests feed settings to the configuration and
// check that a kit's callback reaches the game by way of the engine's frame.
class ThreadedAdapters : public AdsWorld {};

// Compares addresses, so it also shows that asking the factory and asking Instance() lead to the
// same object. Types 0 and 5 both name the custom adapter; 7 and -1 match no other adapter and end
// there too.
TEST_F(ThreadedAdapters, FactoryFallsBackToTheCustomAdapter) {
    eng::Object* owner = engine.create_object("owner");
    struct Case {
        int type;
        game::IAds* expected;
    };
    const Case cases[] = {
        {0, &game::N_CustomAds::Instance()},   {1, &game::N_ChartBoost::Instance()},
        {2, &game::N_UnityAds::Instance()},    {3, &game::N_FacebookAds::Instance(owner)},
        {4, &game::N_AppLovin::Instance()},    {5, &game::N_CustomAds::Instance()},
        {6, &game::N_IronSorce::Instance()},   {7, &game::N_CustomAds::Instance()},
        {-1, &game::N_CustomAds::Instance()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(&NetworkFactory::Network(static_cast<NetworkType>(c.type), owner), c.expected) << c.type;
}

// The second request makes no new adapter but moves the binding from a to b. The load then goes
// out through the first reference and still registers with b, since both references are one
// object.
TEST_F(ThreadedAdapters, FacebookIsOneAdapterBoundToItsLatestCaller) {
    eng::Object* a = engine.create_object("a");
    eng::Object* b = engine.create_object("b");
    game::IAds& first = NetworkFactory::Network(NetworkType::Facebook, a);
    game::IAds& second = NetworkFactory::Network(NetworkType::Facebook, b);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(game::N_FacebookAds::_instance->_gameobject.get(), b);
    first.LoadAds();
    EXPECT_THAT(sandbox.calls("audience#1.register"), ElementsAre("audience#1.register_with(b)"));
}

// The replaced request must not mark the adapter ready. The clock stands at 0.5 s when #2 is
// requested and at 1.5 s after run(1), so #1's time of 1 s has passed while the flag is still
// false. After another 1.2 s it is 2.7 s, past #2's answer at 2.5 s.
TEST_F(ThreadedAdapters, FacebookReplacesItsInterstitialUntilOneHasLoaded) {
    auto& fb = game::N_FacebookAds::Instance(engine.create_object("Main Camera"));
    sandbox.set_behaviour(SandboxNetwork::AudienceNetwork, {FillMode::FillsAfter, 1});
    fb.LoadAds();  // #1 answers at 1 s
    run(0.5f);
    sandbox.set_behaviour(SandboxNetwork::AudienceNetwork, {FillMode::FillsAfter, 2});
    fb.LoadAds();  // #2 replaces it and answers at 2.5 s
    run(1);
    EXPECT_FALSE(fb.IsAviableIntersitial()) << "the answer of the replaced object must not count";
    run(1.2f);
    EXPECT_TRUE(fb.IsAviableIntersitial());
    // Neither of these calls may create an audience#3, because #2 is loaded and has not been
    // shown.
    fb.LoadAds();
    fb.LoadAds();
    EXPECT_THAT(sandbox.calls("audience.create"),
                ElementsAre(std::string("audience.create_interstitial(") + interstitial_placement + ") -> audience#1",
                            std::string("audience.create_interstitial(") + interstitial_placement + ") -> audience#2"))
        << "a loaded interstitial is kept until it is shown";
    fb.ShowAds();
    EXPECT_FALSE(fb.IsAviableIntersitial());
    EXPECT_THAT(sandbox.shown(), ElementsAre("audience"));
    EXPECT_THAT(sandbox.calls("audience#2.show"), ElementsAre("audience#2.show()"));
}

// The adapter is made without an owner and has no interstitial yet, so showing must return before
// it reaches the kit.
TEST_F(ThreadedAdapters, FacebookShowBeforeAnyLoadDoesNothing) {
    auto& fb = game::N_FacebookAds::Instance(nullptr);
    fb.ShowAds();
    EXPECT_TRUE(sandbox.calls().empty());
}

// Readiness here means that a load was requested, not that an ad was found: the flag turns true at
// once and falls with the show. This differs from the adapters that wait for their kit's answer.
TEST_F(ThreadedAdapters, CustomAdIsReadyFromTheLoadRequestUntilTheNextShow) {
    auto& custom = game::N_CustomAds::Instance();  // the bridge never finds an ad
    custom.LoadAds();
    EXPECT_TRUE(custom.IsAviableIntersitial());
    custom.LoadAds();  // ready already: no second request
    custom.ShowAds();
    EXPECT_FALSE(custom.IsAviableIntersitial());
    const std::string cls = game::AdsConfig::customAdsClass;
    // Event logging goes through the same bridge class as the ads, and the recorded calls show
    // that all three pass the same object#1.
    game::crosspromo().LogEvent("level_start");
    EXPECT_THAT(sandbox.calls("android.call_static"),
                ElementsAre("android.call_static(" + cls + ", LoadAds, object#1)",
                            "android.call_static(" + cls + ", Call, object#1, q)",
                            "android.call_static(" + cls + ", LogEvent, object#1, level_start)"));
    EXPECT_TRUE(engine.log().lines().empty()) << "the bridge took every call";
}

// Compares how the flags rise. Chartboost's stays false even after its kit has had time to fill,
// AppLovin's and IronSource's turn true once the answer is in, and the vendor adapter learns its
// state when it is asked.
TEST_F(ThreadedAdapters, FlagsAndTheRequestsEachAdapterPassesOn) {
    filling({SandboxNetwork::Chartboost, SandboxNetwork::AppLovin, SandboxNetwork::IronSource}, 0.5);
    auto& cb = game::N_ChartBoost::Instance();
    cb.LoadAds();
    run(1);
    EXPECT_FALSE(cb.IsAviableIntersitial()) << "only the waterfall's event handler sets the Chartboost flag";
    // Set by hand in place of the event handler, so that the next LoadAds finds an ad cached and
    // sends nothing.
    cb.hasAd = true;
    cb.LoadAds();  // cached already: no new request
    cb.ShowAds();
    EXPECT_FALSE(cb.hasAd);
    cb.ShowAds();  // allowed with nothing cached: passed on as it is
    EXPECT_THAT(sandbox.calls("chartboost"),
                ElementsAre("chartboost.cache_interstitial(Default)", "chartboost.show_interstitial(Default)",
                            "chartboost.show_interstitial(Default)"));

    auto& al = game::N_AppLovin::Instance();
    auto& is = game::N_IronSorce::Instance();
    al.LoadAds();
    is.LoadAds();
    // The answer takes 0.5 s and no time has passed yet, so a request alone must not count as
    // ready.
    EXPECT_FALSE(al.IsAviableIntersitial());
    run(1);
    EXPECT_TRUE(al.IsAviableIntersitial());
    EXPECT_TRUE(is.IsAviableIntersitial());
    // Drops the first round of requests; the empty lists below then speak for the second round
    // alone.
    sandbox.clear_calls();
    al.LoadAds();  // preloaded: not asked again
    is.LoadAds();
    EXPECT_TRUE(sandbox.calls("applovin.preload").empty());
    EXPECT_TRUE(sandbox.calls("ironsource.load").empty());

    sandbox.set_behaviour(SandboxNetwork::VendorAds, {FillMode::FillsAfter, 0.5});
    auto& vendor = game::N_UnityAds::Instance();
    // No LoadAds comes first: this adapter's kit fills without being asked, and the answer changes
    // when the 0.5 s are over.
    EXPECT_FALSE(vendor.IsAviableIntersitial());
    run(1);
    EXPECT_TRUE(vendor.IsAviableIntersitial());
    EXPECT_TRUE(vendor.hasAd) << "the readiness question refreshes the flag";
    vendor.ShowAds();
    EXPECT_FALSE(vendor.IsAviableIntersitial());
    EXPECT_FALSE(vendor.hasAd);
}

// The first Instance() creates the adapter and initialises the kit, the second finds it already
// made, and the explicit ini() initialises again. Three calls to Instance() therefore leave two
// init entries.
TEST_F(ThreadedAdapters, IronSourceInitialisesOnCreationAndAgainOnRequest) {
    game::N_IronSorce::Instance();
    game::N_IronSorce::Instance();
    game::N_IronSorce::Instance().ini();
    const std::string init = std::string("ironsource.init(") + ironsource_key + ", [interstitial])";
    EXPECT_THAT(sandbox.calls("ironsource.init"), ElementsAre(init, init));
}

TEST(AdaptersWithoutKits, AskNothingAndAreNeverReady) {
    // Adapters live for the process, so one left by an earlier test could still carry a raised
    // flag or an old binding.
    game::reset_ads_process_state();
    eng::Engine engine;
    for (int t = 0; t <= 6; ++t) {
        game::IAds& ads = NetworkFactory::Network(static_cast<NetworkType>(t), nullptr);
        ads.ini();
        ads.ShowAds();
        // Types 0 and 5 are the custom adapter, which reports ready as soon as a load is
        // requested, so the check for "not ready" does not apply to it.
        if (t != 0 && t != 5) {
            ads.LoadAds();
            EXPECT_FALSE(ads.IsAviableIntersitial()) << t;
        }
    }
    game::reset_ads_process_state();
}

// Everything the ads keep for the process is dropped by one reset, so a new run starts from nothing.
TEST(AdsProcessState, OneResetDropsEveryAdapterTheOrderAndTheSocialLinks) {
    eng::Engine engine;
    // Types 0 to 6 create all six adapters, with 5 repeating the custom one; without this the null
    // checks below would pass on pointers that were never set.
    for (int t = 0; t <= 6; ++t) NetworkFactory::Network(static_cast<NetworkType>(t), nullptr);
    game::FbLogger::Instance();
    game::LoadsAds::_NetWorks.emplace();
    game::reset_ads_process_state();
    EXPECT_FALSE(game::N_CustomAds::_instance || game::N_ChartBoost::_instance || game::N_UnityAds::_instance ||
                 game::N_FacebookAds::_instance || game::N_AppLovin::_instance || game::N_IronSorce::_instance ||
                 game::LoadsAds::_NetWorks || game::FbLogger::local);
}

// ElementsAre compares position by position, so changing the order of the networks fails here as
// surely as dropping one.
TEST(AdsConfigOrder, SixNetworksFacebookFirstCustomLastNewListEachTime) {
    auto list = game::AdsConfig::NetWorks();
    EXPECT_THAT(list, ElementsAre(NetworkType::Facebook, NetworkType::UnityAd, NetworkType::AppLovin,
                                  NetworkType::Ironsorce, NetworkType::ChartBoost, NetworkType::CustomeAds));
    list.clear();
    EXPECT_EQ(game::AdsConfig::NetWorks().size(), 6u);
}

// Each case takes the complete good settings, replaces one value and configures from the result. A
// single bad value must reject the whole set, with the first log line naming the key or rule at
// fault.
TEST(AdsConfigSettings, TakesWellFormedValuesAndRejectsAnyBadOneWhole) {
    // A placement is two groups of 15 digits joined by an underscore. The three share their first
    // group, the application's, which the case with placements of two applications breaks.
    const std::string a = "111111111111111_222222222222221", b = "111111111111111_222222222222222",
                      c = "111111111111111_222222222222223";
    const std::string secret = "deadbeef";
    using Map = std::map<std::string, std::string, std::less<>>;
    // The last entry has no "ads." prefix and is passed over, while an unknown key with that
    // prefix is an error, as the final case shows.
    const Map good = {{"ads.facebook_banner", a},
                      {"ads.facebook_banner_medium", b},
                      {"ads.facebook_interstitial", c},
                      {"ads.ironsource_app_key", secret},
                      {"ads.privacy_link", "https://example.org/privacy"},
                      {"ads.custom_ads_class", "com.maker.ads.Bridge"},
                      {"ads.activity_class", "com.maker.player.Activity$Main"},
                      {"product_name", "not ours: ignored"}};
    struct Case {
        const char* what;
        std::string key, value;
        const char* message;  // empty: accepted
    };
    const Case cases[] = {
        {"all well formed", "", "", ""},
        {"empty leaves a role unconfigured", "ads.privacy_link", "", ""},
        {"placement too short", "ads.facebook_banner", "11111111111111_222222222222221", "\"ads.facebook_banner\" must be"},
        {"placement without underscore", "ads.facebook_interstitial", "1111111111111112222222222222223",
         "\"ads.facebook_interstitial\" must be"},
        {"placements of two applications", "ads.facebook_banner", "999999999999999_222222222222221",
         "same application identifier"},
        {"key in capitals", "ads.ironsource_app_key", "DEADBEEF", "\"ads.ironsource_app_key\" must be"},
        {"key too long", "ads.ironsource_app_key", "deadbeef0", "\"ads.ironsource_app_key\" must be"},
        {"plain http privacy page", "ads.privacy_link", "http://example.org/privacy", "\"ads.privacy_link\" must be"},
        {"privacy address with a space", "ads.privacy_link", "https://example.org/a b", "\"ads.privacy_link\" must be"},
        {"class with an empty part", "ads.custom_ads_class", "com..Bridge", "\"ads.custom_ads_class\" must be"},
        {"class starting with a digit", "ads.activity_class", "com.1maker.Activity", "\"ads.activity_class\" must be"},
        {"unknown ad key", "ads.facebook_intersitial", c, "unknown key \"ads.facebook_intersitial\""},
    };
    for (const auto& k : cases) {
        // A marker value that no case supplies, so a rejected set that was applied in part would
        // show.
        game::AdsConfig::FacebookAdID = game::AdsConfig::IronSource = game::AdsConfig::privacyLink = "before";
        Map settings = good;
        if (!k.key.empty()) settings[k.key] = k.value;
        eng::Log log;
        const bool accepted = game::AdsConfig::configure(settings, log);
        EXPECT_EQ(accepted, std::string(k.message).empty()) << k.what;
        // The key must not reach the log. The case with a key that is too long contains the good
        // key as its first eight characters, so a message quoting the rejected value would be
        // caught here.
        for (const auto& line : log.lines()) EXPECT_EQ(line.text.find(secret), std::string::npos) << k.what;
        if (accepted) {
            EXPECT_EQ(game::AdsConfig::FacebookAdID, c) << k.what;
            EXPECT_EQ(game::AdsConfig::IronSource, secret) << k.what;
            // Compared with the case's own settings rather than the good ones, because one
            // accepted case empties the link.
            EXPECT_EQ(game::AdsConfig::privacyLink, settings["ads.privacy_link"]) << k.what;
            EXPECT_TRUE(log.lines().empty()) << k.what;
        } else {
            EXPECT_EQ(game::AdsConfig::FacebookAdID, "before") << k.what << ": nothing may be applied";
            EXPECT_EQ(game::AdsConfig::IronSource, "before") << k.what;
            ASSERT_FALSE(log.lines().empty()) << k.what;
            EXPECT_THAT(log.lines().front().text, HasSubstr(k.message)) << k.what;
        }
    }
}

}  // namespace

namespace {

// The wrapped callback may be called from any thread and outlives the engine. Each call adds a
// different amount, so a wrong total tells which one ran: 6 if the dropped 5 ran, 3 if the late 2
// did.
TEST(KitCallbacks, AKitAnsweringAfterTheEngineIsGoneDoesNothing) {
    std::function<void(int)> callback;
    int runs = 0;
    {
        eng::Engine engine;
        callback = game::on_main_thread(std::function<void(int)>([&runs](int v) { runs += v; }));
        std::thread([&] { callback(1); }).join();
        EXPECT_EQ(runs, 0) << "posted work waits for the main thread";
        // A frame of zero length is enough to run posted work.
        engine.advance(0);
        EXPECT_EQ(runs, 1);
        callback(5);  // posted, but the engine goes before its next frame
    }
    std::thread([&] { callback(2); }).join();
    EXPECT_EQ(runs, 1) << "neither the dropped work nor the late answer ran";
}

}  // namespace
