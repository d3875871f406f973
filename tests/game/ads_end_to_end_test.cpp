// A headless run through a loading screen and a level whose pause, win and failed screens ask for
// interstitials (stand-ins calling the facade, as the real screens do), served by the sandbox networks
// in the configured order as their inventory runs dry.
#include <gmock/gmock.h>

#include <functional>
#include <memory>

#include "ads_test_support.h"
#include "game/ads/monotization.h"
#include "kits/ads/sandbox_ad_view.h"

namespace {

using namespace ads_test;
using game::Monotization;
using ::testing::ElementsAre;

std::shared_ptr<eng::PreparedScene> g_level;

// The loading screen: asks for a load at once, and a second later starts the level and asks for a show.
class LoadingScreenStandIn : public eng::Component {
public:
    void on_first_active() override {
        Monotization::LoadAds();
        invoke("Next", 1.0f);
    }
    void Next() {
        engine().load_prepared_scene(g_level, "Level");
        Monotization::ShowAds(true);
    }
    static void describe(eng::TypeBuilder<LoadingScreenStandIn>& t) {
        t.name("LoadingScreenStandIn");
        t.op("Next", &LoadingScreenStandIn::Next);
    }
};

// The level's controller and end panels, as far as ads go.
class LevelStandIn : public eng::Component {
public:
    bool show_allowed = true;
    void on_first_active() override { Monotization::LoadAds(); }
    void Pause() {
        engine().set_time_scale(0);
        if (show_allowed) Monotization::ShowAds(true);
        show_allowed = false;
    }
    void Resume() {
        engine().set_time_scale(1);
        show_allowed = true;
        Monotization::LoadAds();
    }
    void EndPanel() { invoke("EndPanelAd", 2.0f); }
    void EndPanelAd() { Monotization::ShowAds(true); }
    static void describe(eng::TypeBuilder<LevelStandIn>& t) {
        t.name("LevelStandIn");
        t.state("show_allowed", &LevelStandIn::show_allowed);
        t.op("EndPanelAd", &LevelStandIn::EndPanelAd);
    }
};

class CodeScene : public eng::PreparedScene {
public:
    explicit CodeScene(std::function<void(eng::Engine&)> fill) : fill_(std::move(fill)) {}
    void build(eng::Engine& engine) override { fill_(engine); }

private:
    std::function<void(eng::Engine&)> fill_;
};

template <class Screen>
std::shared_ptr<eng::PreparedScene> scene_with() {
    return std::make_shared<CodeScene>([](eng::Engine& e) {
        eng::Object* camera = e.create_object("Main Camera");
        camera->add_component<game::LoadsAds>();
        camera->add_component<Screen>();
    });
}

class ThreadedEndToEnd : public AdsWorld {
protected:
    ThreadedEndToEnd() {
        eng::register_type<LoadingScreenStandIn>();
        eng::register_type<LevelStandIn>();
        g_level = scene_with<LevelStandIn>();
        sandbox.set_behaviour(SandboxNetwork::AudienceNetwork, {FillMode::Fails, 0.3});
        filling({SandboxNetwork::AppLovin, SandboxNetwork::IronSource, SandboxNetwork::Chartboost,
                 SandboxNetwork::CustomAds});
    }
    ~ThreadedEndToEnd() override { g_level.reset(); }

    // Runs frames until the advertisement that went up has come down again.
    void sit_through_ad() {
        ASSERT_TRUE(kits::ad_overlay_showing(engine)) << "an advertisement should be up";
        for (int frame = 0; frame < 100 && kits::ad_overlay_showing(engine); ++frame) engine.advance(0.1f);
        ASSERT_FALSE(kits::ad_overlay_showing(engine));
    }
    LevelStandIn& level() { return *engine.find_component<LevelStandIn>(); }
    void runs_dry(SandboxNetwork n) { sandbox.set_behaviour(n, {FillMode::NeverFills}); }
};

TEST_F(ThreadedEndToEnd, ScreensRequestsAreServedInTheConfiguredOrder) {
    // Each network's inventory runs dry once the requests already made have been answered.
    engine.load_prepared_scene(scene_with<LoadingScreenStandIn>(), "Loading 1");
    engine.advance(0.1f);
    engine.advance(0.1f);
    runs_dry(SandboxNetwork::AppLovin);
    run(1.1f);  // the loading screen shows an ad as it starts the level
    EXPECT_EQ(engine.scene_name(), "Level");
    sit_through_ad();

    level().Pause();  // the time scale is 0 now; the advertisement still runs out
    runs_dry(SandboxNetwork::IronSource);
    sit_through_ad();
    level().Resume();

    level().EndPanel();  // the win panel
    run(2.05f);
    runs_dry(SandboxNetwork::Chartboost);
    sit_through_ad();

    level().EndPanel();  // a failed panel on the next try: only the custom ad is left
    run(2.05f);
    sit_through_ad();

    EXPECT_THAT(sandbox.shown(), ElementsAre("applovin", "ironsource", "chartboost", "custom"));
}

}  // namespace
