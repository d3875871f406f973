// The sandbox ad networks: answers on their own thread at the configured time, the test advertisement,
// the custom-ads bridge, and a safe end when the engine goes first.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "kits/ads/sandbox_ad_networks.h"
#include "kits/ads/sandbox_ad_view.h"
#include "platform/engine/all.h"
#include "platform/engine/ui.h"

namespace {

using kits::FillMode;
using kits::SandboxBehaviour;
using kits::SandboxNetwork;
using ::testing::ElementsAre;

// What a kit callback saw, written on the kit thread.
struct Heard {
    std::mutex mutex;
    std::vector<std::string> events;
    // Starts true and turns false for good at the first event added on the main thread, so a run
    // without events passes as well.
    bool off_main_thread = true;
    std::thread::id main = std::this_thread::get_id();

    void add(std::string e) {
        std::lock_guard lock(mutex);
        off_main_thread = off_main_thread && std::this_thread::get_id() != main;
        events.push_back(std::move(e));
    }
    std::vector<std::string> get() {
        std::lock_guard lock(mutex);
        return events;
    }
};

// The sandbox is built from the engine, so the engine is declared first: it exists before the
// sandbox and is destroyed after it.
class ThreadedSandbox : public ::testing::Test {
protected:
    // Advances in steps of 0.1 s. The margin of 1e-4 absorbs the rounding of the summed floats, so
    // that run(1.5f) takes 15 steps and not a sixteenth.
    void run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.1f) engine.advance(0.1f);
    }
    eng::Engine engine;
    kits::SandboxAdNetworks sandbox{engine};
};

// Due times 2, 1, 1 and 3 must come out as a1, a2, b, equal times keeping the order they were
// scheduled in. settle() stands between publishing and reading, so the list is looked at after the
// worker has dealt with what is due.
TEST(ThreadedSandboxWorker, RunsJobsInDueOrderOnlyOnceTheirTimeIsPublished) {
    Heard heard;
    kits::SandboxWorker worker;
    worker.schedule(2, [&] { heard.add("b"); });
    worker.schedule(1, [&] { heard.add("a1"); });
    worker.schedule(1, [&] { heard.add("a2"); });
    worker.schedule(3, [&] { heard.add("never"); });
    worker.publish_time(0.5);
    worker.settle();
    EXPECT_TRUE(heard.get().empty());
    worker.publish_time(2);
    worker.settle();
    EXPECT_THAT(heard.get(), ElementsAre("a1", "a2", "b"));
    worker.stop();  // drops the job due at 3
    // Time 5 is past the job due at 3, so an unchanged list shows that stop() dropped it rather
    // than that it was still waiting.
    worker.publish_time(5);
    EXPECT_THAT(heard.get(), ElementsAre("a1", "a2", "b"));
    EXPECT_TRUE(heard.off_main_thread);
}

TEST_F(ThreadedSandbox, LoadsAreAnsweredAsTheBehaviourSays) {
    // before is what has been heard after 1.5 s, and after is the whole list at 2.5 s. A fill
    // after 2 s falls between the two looks, so its before is empty; a failure after 1 s precedes
    // both, so its lists are equal.
    struct Case {
        const char* what;
        SandboxBehaviour behaviour;
        std::vector<std::string> before, after;
    };
    const Case cases[] = {
        {"fills after 2 s", {FillMode::FillsAfter, 2}, {}, {"cached Default", "loaded"}},
        {"fails after 1 s", {FillMode::Fails, 1, "no inventory", kits::ChartboostError::NetworkFailure},
         {"failed Default NetworkFailure", "failed no inventory"}, {"failed Default NetworkFailure", "failed no inventory"}},
        {"never fills", {FillMode::NeverFills, 0}, {}, {}},
    };
    for (const auto& c : cases) {
        Heard heard;
        sandbox.set_behaviour(SandboxNetwork::Chartboost, c.behaviour);
        sandbox.set_behaviour(SandboxNetwork::AudienceNetwork, c.behaviour);
        auto& cb = sandbox.chartboost();
        // The callbacks refer to heard, which lives for one pass of the loop, while the network
        // lives as long as the fixture; hence the unsubscribing at the end of the pass.
        int cached = cb.subscribe_interstitial_cached([&](std::string loc) { heard.add("cached " + loc); });
        int failed = cb.subscribe_interstitial_failed([&](std::string loc, kits::ChartboostError e) {
            heard.add("failed " + loc + " " + std::string(kits::chartboost_error_name(e)));
        });
        auto ad = sandbox.audience_network().create_interstitial("p");
        ad->set_on_loaded([&] { heard.add("loaded"); });
        ad->set_on_failed([&](std::string e) { heard.add("failed " + e); });

        // Both answers fall due at the same moment, and the expected lists put Chartboost's first,
        // so it is asked first.
        cb.cache_interstitial("Default");
        ad->load();
        run(1.5f);
        EXPECT_EQ(heard.get(), c.before) << c.what;
        run(1);
        EXPECT_EQ(heard.get(), c.after) << c.what;
        EXPECT_TRUE(heard.off_main_thread) << c.what;
        cb.unsubscribe(cached);
        cb.unsubscribe(failed);
    }
}

TEST_F(ThreadedSandbox, AnInterstitialShowsOnlyWhenLoadedAndOnlyOnce) {
    sandbox.set_behaviour(SandboxNetwork::AudienceNetwork, {FillMode::FillsAfter, 1});
    auto ad = sandbox.audience_network().create_interstitial("p");
    ad->show();
    EXPECT_FALSE(kits::ad_overlay_showing(engine)) << "not loaded yet";
    ad->load();
    run(1.2f);
    ad->show();
    EXPECT_TRUE(kits::ad_overlay_showing(engine));
    // Long enough for the first showing to end by itself; an overlay still up would hide whether
    // the second show() did anything.
    run(4);
    ad->show();
    EXPECT_FALSE(kits::ad_overlay_showing(engine)) << "an interstitial object shows once";
    EXPECT_THAT(sandbox.shown(), ElementsAre("audience"));
}

TEST_F(ThreadedSandbox, TheTestAdvertisementRunsOutOnTheUnscaledClockOrClosesByItsButton) {
    sandbox.set_behaviour(SandboxNetwork::AppLovin, {FillMode::FillsAfter, 0});
    auto show = [&] {
        sandbox.applovin().preload_interstitial();
        engine.advance(0);
        ASSERT_TRUE(sandbox.applovin().has_preloaded_interstitial());
        sandbox.applovin().show_interstitial();
        ASSERT_TRUE(kits::ad_overlay_showing(engine));
    };
    engine.set_time_scale(0);  // a paused game: the advertisement still runs out
    show();
    EXPECT_FALSE(sandbox.applovin().has_preloaded_interstitial()) << "showing used it up";
    // Still up after 2.5 s and gone after 3.5 s: the advertisement's length lies between the two,
    // counted in unscaled time as the scale is 0.
    run(2.5f);
    EXPECT_TRUE(kits::ad_overlay_showing(engine));
    run(1);
    EXPECT_FALSE(kits::ad_overlay_showing(engine));

    show();
    eng::Object* ad = engine.find("SandboxAd");
    ASSERT_NE(ad, nullptr);
    EXPECT_TRUE(ad->get_component<eng::Button>()->click());
    // No time passes in this step, so the overlay must have gone down through the click, not by
    // running out.
    engine.advance(0);
    EXPECT_FALSE(kits::ad_overlay_showing(engine));
}

TEST_F(ThreadedSandbox, RewardedVideoEndsAsConfiguredUnlessClosedEarly) {
    // configured is the result the network is told to give, expected the one the callback must
    // get. They differ when the view is closed early, which turns Finished into Skipped. A
    // configured Failed is reported without putting an overlay up.
    struct Case {
        const char* what;
        kits::ShowResult configured;
        bool close_early;
        kits::ShowResult expected;
        bool ad_went_up;
    };
    const Case cases[] = {
        {"watched to the end", kits::ShowResult::Finished, false, kits::ShowResult::Finished, true},
        {"closed early", kits::ShowResult::Finished, true, kits::ShowResult::Skipped, true},
        {"configured to skip", kits::ShowResult::Skipped, false, kits::ShowResult::Skipped, true},
        {"configured to fail", kits::ShowResult::Failed, false, kits::ShowResult::Failed, false},
    };
    for (const auto& c : cases) {
        SandboxBehaviour b{FillMode::FillsAfter, 0};
        b.rewarded = c.configured;
        sandbox.set_behaviour(SandboxNetwork::VendorAds, b);
        engine.advance(0.1f);
        auto& service = sandbox.vendor_ads();
        ASSERT_TRUE(service.is_ready("rewardedVideo")) << c.what;
        std::mutex m;
        std::vector<kits::ShowResult> results;
        service.show("rewardedVideo", [&](kits::ShowResult r) {
            std::lock_guard lock(m);
            results.push_back(r);
        });
        EXPECT_EQ(kits::ad_overlay_showing(engine), c.ad_went_up) << c.what;
        if (c.close_early) engine.find("SandboxAd")->get_component<kits::SandboxAdView>()->close();
        run(4);
        std::lock_guard lock(m);
        // Exactly one result: after an early close, the 4 s that follow must not bring a second
        // one for running out.
        EXPECT_THAT(results, ElementsAre(c.expected)) << c.what;
    }
}

TEST_F(ThreadedSandbox, ChartboostShowsOnlyACachedLocation) {
    sandbox.set_behaviour(SandboxNetwork::Chartboost, {FillMode::FillsAfter, 0});
    sandbox.chartboost().cache_interstitial("Level Complete");
    engine.advance(0.1f);
    // Tried while the other location is cached, so the refusal comes from the name and not from an
    // empty cache.
    sandbox.chartboost().show_interstitial("Default");
    EXPECT_FALSE(kits::ad_overlay_showing(engine));
    sandbox.chartboost().show_interstitial("Level Complete");
    EXPECT_TRUE(kits::ad_overlay_showing(engine));
}

TEST_F(ThreadedSandbox, TheCustomAdsBridgeAnswersItsThreeMethodsAndRefusesTheRest) {
    // The fixture passes no settings, so the defaults read here are the names the bridge answers
    // to.
    const std::string cls = kits::SandboxSettings{}.custom_ads_class;
    const std::string activity_cls = kits::SandboxSettings{}.activity_class;
    auto& bridge = sandbox.android();
    sandbox.set_behaviour(SandboxNetwork::CustomAds, {FillMode::FillsAfter, 1});

    const kits::JavaObject activity = bridge.static_object_field(activity_cls, "currentActivity");
    EXPECT_EQ(activity, kits::SandboxAndroidBridge::activity);
    // True means the call was accepted, not that an advertisement went up.
    EXPECT_TRUE(bridge.call_static(cls, "Call", {activity, std::string("q")}));
    EXPECT_FALSE(kits::ad_overlay_showing(engine)) << "nothing loaded: Call shows nothing";
    EXPECT_TRUE(bridge.call_static(cls, "LoadAds", {activity}));
    run(1.2f);
    EXPECT_TRUE(bridge.call_static(cls, "LogEvent", {activity, std::string("menu_open")}));
    EXPECT_TRUE(bridge.call_static(cls, "Call", {activity, std::string("q")}));
    EXPECT_TRUE(kits::ad_overlay_showing(engine));
    EXPECT_THAT(bridge.logged_events(), ElementsAre("menu_open"));

    engine.log().clear();
    struct Refused {
        std::string cls, method;
        std::vector<kits::JavaArg> args;
    };
    // One thing is wrong in each: an unknown class, an unknown method, an empty object for the
    // activity, and a Call without its second argument.
    const Refused refused[] = {
        {"com.other.Missing", "LoadAds", {activity}},
        {cls, "Unknown", {activity}},
        {cls, "LoadAds", {kits::JavaObject{}}},
        {cls, "Call", {activity}},
    };
    for (const auto& r : refused) EXPECT_FALSE(bridge.call_static(r.cls, r.method, r.args)) << r.method;
    EXPECT_EQ(bridge.static_object_field("com.other.Missing", "currentActivity"), kits::JavaObject{});
    // Four refused calls and the failed field lookup make 5 lines, counted from the cleared log.
    EXPECT_EQ(engine.log().lines().size(), std::size(refused) + 1) << "one line for each refusal";
}

TEST(ThreadedSandboxLifetime, AnEngineThatGoesFirstStopsTheThreadAndHandlesStaySafe) {
    // Held by pointer so that it can be destroyed before the sandbox, the reverse of the fixture's
    // order.
    auto engine = std::make_unique<eng::Engine>();
    kits::SandboxAdNetworks sandbox(*engine);
    sandbox.set_behaviour(SandboxNetwork::AudienceNetwork, {FillMode::FillsAfter, 0.5});
    auto banner = sandbox.audience_network().create_banner_view("p", kits::BannerSize::Height50);
    std::atomic<int> answers{0};
    banner->set_on_loaded([&] { ++answers; });
    banner->load();
    engine.reset();  // the answer due in 0.5 s is dropped with the thread
    // The banner outlives the engine: this load must bring no answer, while dispose() still
    // returns true and is recorded as a call.
    banner->load();
    EXPECT_TRUE(banner->dispose());
    EXPECT_EQ(answers.load(), 0);
    EXPECT_EQ(sandbox.calls().back(), "audience#1.dispose()");
}

}  // namespace
