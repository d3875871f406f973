// Banners: the standard strip and the square native panel load when their components start, show
// only once loaded, and dispose only what loaded; the unused vendor banner shows nothing.
#include <gmock/gmock.h>

#include "ads_test_support.h"
#include "game/ads/banners.h"

namespace {

using namespace ads_test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Follows banners from the start of their component to its destruction, with a sandbox network
// that fills, fails or stays silent after a set time. Each test chooses the behaviour first,
// creates the banner, lets time pass with run() and compares the component's showingad flag, the
// scene and the recorded calls. Destruction is followed by a zero-length frame before its effects
// are checked. The log texts are compared whole in places, so an extra line also fails.
class ThreadedBanners : public AdsWorld {
protected:
    std::vector<std::string> lines() {
        std::vector<std::string> out;
        for (const auto& l : engine.log().lines()) out.push_back(l.text);
        return out;
    }
};

// Runs one component through the three possible outcomes in the same engine. The flag, the banner
// object in the scene and the log must agree in each.
TEST_F(ThreadedBanners, StandardBannerLoadsShowsAtTheTopAndIsDisposedWithItsComponent) {
    struct Case {
        const char* what;
        SandboxBehaviour behaviour;
        bool shown;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"loads", {FillMode::FillsAfter, 0.5}, true, {"Banner logged impression."}},
        {"fails", {FillMode::Fails, 0.5, "no inventory"}, false, {"Banner failed to load with error: no inventory"}},
        {"never answers", {FillMode::NeverFills}, false, {}},
    };
    // The sandbox goes on numbering its objects across the cases, even though the calls are
    // cleared, so the name of the banner expected next is counted here.
    int banners = 0;
    for (const auto& c : cases) {
        const std::string name = "audience#" + std::to_string(++banners);
        sandbox.set_behaviour(SandboxNetwork::AudienceNetwork, c.behaviour);
        sandbox.clear_calls();
        engine.log().clear();
        eng::Object* holder = engine.create_object("BannerHolder");
        auto* script = holder->add_component<game::fbbanner_gameobjectscript>();
        run(1);
        EXPECT_EQ(script->banner.showingad, c.shown) << c.what;
        EXPECT_EQ(engine.find("SandboxBanner") != nullptr, c.shown) << c.what;
        EXPECT_EQ(lines(), c.log) << c.what;
        engine.destroy(holder);
        engine.advance(0);
        // The last call on the object decides: a loaded banner ends with dispose(), while for the
        // other two outcomes load() is still the last entry.
        EXPECT_EQ(sandbox.calls(name).back(), name + (c.shown ? ".dispose()" : ".load()"))
            << c.what << ": only a loaded banner is disposed";
        EXPECT_EQ(engine.find("SandboxBanner"), nullptr) << c.what;
    }
}

// Loading again on the same FB_Banner first gives up the banner it holds. #1 has answered after
// 0.3 s and is showing at 0.5 s, so its calls run from registration to dispose().
TEST_F(ThreadedBanners, ReloadingReplacesTheBannerAndIgnoresTheOldOnesAnswer) {
    sandbox.set_behaviour(SandboxNetwork::AudienceNetwork, {FillMode::FillsAfter, 0.3});
    game::FB_Banner banner;
    eng::Object* holder = engine.create_object("BannerHolder");
    banner.loadBanner(holder);
    run(0.5f);
    sandbox.set_behaviour(SandboxNetwork::AudienceNetwork, {FillMode::Fails, 0.3, "gone"});
    banner.loadBanner(holder);  // the shown #1 is disposed, #2 fails
    run(0.5f);
    EXPECT_THAT(sandbox.calls("audience#1."), ElementsAre("audience#1.register_with(BannerHolder)", "audience#1.load()",
                                                          "audience#1.show(top)", "audience#1.dispose()"));
    EXPECT_TRUE(engine.log().contains("Banner failed to load with error: gone"));
    // adView refers to #2 by now, whose load failed.
    EXPECT_TRUE(banner.adView->exists()) << "the failed banner is never disposed";
}

TEST_F(ThreadedBanners, SquarePanelStartsHiddenAndAppearsFilledInOnceLoaded) {
    sandbox.set_behaviour(SandboxNetwork::AudienceNetwork, {FillMode::FillsAfter, 0.5});
    // The components are created and their references assigned within one build, so the panel is
    // complete, and already hidden, when end_build returns.
    engine.begin_build();
    eng::Object* panel = engine.create_object("Panel");
    eng::Object* icon = engine.create_object("Icon", panel);
    icon->add_component<eng::Image>()->rect = {10, 20, 64, 64};
    eng::Object* cta = engine.create_object("CallToAction", panel);
    auto* button = cta->add_component<eng::Button>();
    button->rect = {100, 20, 200, 50};
    auto* label = engine.create_object("Label", cta)->add_component<eng::Text>();
    auto* advertiser = engine.create_object("Advertiser", panel)->add_component<eng::Text>();
    auto* sponsored = engine.create_object("Sponsored", panel)->add_component<eng::Text>();
    auto* choices = engine.create_object("Choices", panel)->add_component<kits::AdChoicesView>();
    auto* sq = panel->add_component<game::FB_Banner_Sq>();
    sq->iconImage = icon;
    sq->callToActionButton = button;
    sq->advertiserName = advertiser;
    sq->sponsored = sponsored;
    sq->adChoices = choices;
    engine.end_build();

    EXPECT_FALSE(panel->active_self());
    // The answer comes at 0.5 s: at 0.3 s the panel is still hidden and empty, at 0.8 s it is
    // filled in.
    run(0.3f);
    EXPECT_FALSE(panel->active_self());
    EXPECT_TRUE(advertiser->text.empty());
    run(0.5f);
    EXPECT_TRUE(panel->active_self());
    EXPECT_TRUE(sq->showingad);
    EXPECT_EQ(advertiser->text, kits::SandboxAudienceNetwork::advertiser);
    EXPECT_EQ(sponsored->text, kits::SandboxAudienceNetwork::sponsored);
    // Only the button was assigned to the panel; its caption is found through the Text on the
    // button's child.
    EXPECT_EQ(label->text, kits::SandboxAudienceNetwork::call_to_action);
    EXPECT_EQ(choices->bound_advertiser(), kits::SandboxAudienceNetwork::advertiser);
    // The icon and the button are registered as the places that react to a press, each as x, y,
    // width and height.
    EXPECT_THAT(sandbox.calls("audience#1.register_for"),
                ElementsAre("audience#1.register_for_interaction([10 20 64 64], [100 20 200 50])"));

    engine.destroy(panel);
    engine.advance(0);
    EXPECT_EQ(sandbox.calls("audience#1.").back(), "audience#1.dispose()");
    EXPECT_TRUE(engine.log().contains("NativeAdTest was destroyed!"));
}

// None of the panel's references are assigned, and a failed load must not touch them. The empty
// log also shows that neither the failure nor the destruction writes a line, unlike a panel that
// had loaded.
TEST_F(ThreadedBanners, SquarePanelThatNeverLoadsStaysHiddenAndIsLeftAlone) {
    sandbox.set_behaviour(SandboxNetwork::AudienceNetwork, {FillMode::Fails, 0.2});
    eng::Object* panel = engine.create_object("Panel");
    panel->add_component<game::FB_Banner_Sq>();
    run(1);
    EXPECT_FALSE(panel->active_self());
    engine.destroy(panel);
    engine.advance(0);
    EXPECT_THAT(sandbox.calls("audience#1.dispose"), IsEmpty());
    EXPECT_THAT(engine.log().lines(), IsEmpty());
}

// The script holds its banner controller as a member instead of a component on a panel. Loading
// therefore raises the flag without hiding or showing the holder, yet destroying the holder still
// disposes the ad.
TEST_F(ThreadedBanners, BigBannerScriptLoadsOnItsUnattachedControllerWithoutFailing) {
    sandbox.set_behaviour(SandboxNetwork::AudienceNetwork, {FillMode::FillsAfter, 0.2});
    eng::Object* holder = engine.create_object("BigBanner");
    auto* script = holder->add_component<game::Fb_BigBanner_gameObjectScript>();
    run(0.5f);
    EXPECT_TRUE(script->banner.showingad);
    EXPECT_TRUE(holder->active_self()) << "its own object is not the controller's panel";
    engine.destroy(holder);
    engine.advance(0);
    EXPECT_EQ(sandbox.calls("audience#1.").back(), "audience#1.dispose()");
}

TEST_F(ThreadedBanners, VendorBannerNeverShowsAndCannotLoad) {
    game::Unity_Banner banner;
    // hasBanner() follows what the kit reports, but ShowBanner() makes no call in either state.
    for (FillMode fill : {FillMode::NeverFills, FillMode::FillsAfter}) {
        sandbox.set_behaviour(SandboxNetwork::VendorAds, {fill, 0});
        run(0.2f);
        EXPECT_EQ(banner.hasBanner(), fill == FillMode::FillsAfter);
        banner.ShowBanner();
        EXPECT_THAT(sandbox.calls("vendor.show"), IsEmpty());
        EXPECT_THAT(sandbox.shown(), IsEmpty());
    }
    banner.loadBanner();
    // Exactly one line, from loadBanner(): the two ShowBanner() calls above wrote nothing. The
    // ASSERT also guards the index below.
    ASSERT_EQ(engine.log().lines().size(), 1u);
    EXPECT_THAT(engine.log().lines()[0].text, HasSubstr("not implemented"));
}

}  // namespace
