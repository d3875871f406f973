// The shipped templates for the cross-promotion banners and the social buttons, copied into a running
// game as a scene would: each button reaches its operation, and the level's win panel carries the
// start-up promotion and a banner.
#include <gmock/gmock.h>

#include "game/ads/cross_promotion.h"
#include "platform/engine/template.h"
#include "platform/engine/ui.h"
#include "platform/game_settings.h"
#include "tests/app/driver_fixture.h"

namespace driver_test {
namespace {

using ::testing::ElementsAre;

class PromotionTemplates : public DriverTest {
protected:
    // A failed expectation does not end the function, and a reference cannot stand for a missing
    // object, so a missing template ends the test by an exception.
    eng::Object& copy(const std::string& name) {
        auto t = engine().assets().find<eng::Template>(name);
        EXPECT_TRUE(t) << name;
        eng::Object* o = t ? eng::instantiate(engine(), t, {}, {}) : nullptr;
        if (!o) throw std::runtime_error("no template " + name);
        return *o;
    }
    // With no path the object itself is the button, otherwise the child at that path. A missing
    // child, a missing Button and a click the button refuses all come back as false, so one
    // expectation covers the three.
    static bool click(eng::Object& o, const std::string& path = "") {
        eng::Object* target = path.empty() ? &o : o.find_child(path);
        return target && target->get_component<eng::Button>() && target->get_component<eng::Button>()->click();
    }
};

TEST_F(PromotionTemplates, TheSocialButtonsOpenTheStoreThePrivacyPageAndTheShareSheet) {
    const std::string details = "https://play.google.com/store/apps/details?id=com.studio.missionshooter";
    EXPECT_TRUE(click(copy("RateUsButton")));
    EXPECT_TRUE(click(copy("MoreAppsButton")));
    EXPECT_TRUE(click(copy("PrivacyButton")));
    // The list keeps the order of the clicks: the rate and more-apps buttons both open the details
    // page, hence the same address twice, and the privacy page follows.
    EXPECT_THAT(engine().device().opened_urls(), ElementsAre(details, details, "https://studio.example.com/privacy"));
    EXPECT_TRUE(click(copy("ShareButton")));
    auto& bridge = session->ads().android();
    ASSERT_EQ(bridge.started_activities().size(), 1u);
    // Sharing starts an activity instead of opening an address. What is started is a chooser, and
    // the intent carrying the text is its target, so the message is reached in two steps.
    const auto* chooser = bridge.intent(bridge.started_activities()[0]);
    ASSERT_TRUE(chooser && bridge.intent(chooser->target));
    EXPECT_EQ(bridge.intent(chooser->target)->extras[0].second, "Check out Mission Shooter? \n" + details);
}

TEST_F(PromotionTemplates, TheBannersStartHiddenAndTheirButtonsClickAndClose) {
    // Emptied before the banners are copied, so they start up with no promotion server set.
    engine().system<kits::GameSettings>()->cross_promotion_server.clear();
    eng::Object& small = copy("CrossPromoBanner");
    eng::Object& big = copy("CrossPromoBannerBig");
    // A step of zero length lets the copies start without time passing; their hidden children and
    // the button reference are checked after it.
    engine().advance(0);
    for (eng::Object* o : {&small, &big})
        for (eng::Object* child : o->children()) EXPECT_FALSE(child->active_self()) << o->name() << "/" << child->name();
    // The component must refer to the button inside this very copy, not to one belonging to the
    // template.
    EXPECT_EQ(big.get_component<game::crosspromobannerbig>()->button.get(), big.find_child("Button")->get_component<eng::Button>());
    // The clicks are wired (a hidden button cannot be clicked, so the operations are called as the
    // buttons would once shown).
    for (eng::Object* o : {&small, &big})
        for (eng::Object* child : o->children()) child->set_active(true);
    EXPECT_TRUE(click(small, "Button"));
    EXPECT_TRUE(click(big, "Button"));
    // ElementsAre also fails on extra entries, so each click must log its own event once and
    // nothing else may be logged.
    EXPECT_THAT(session->ads().android().logged_events(), ElementsAre("visit app from banner", "visit app from big banner"));
    EXPECT_TRUE(click(small, "Close"));
    EXPECT_TRUE(click(big, "Close"));
    // Closing takes effect by the end of this step. The references small and big must not be used
    // after it; the banners are looked up by name instead.
    engine().advance(0);
    EXPECT_EQ(engine().find("CrossPromoBanner"), nullptr);
    EXPECT_EQ(engine().find("CrossPromoBannerBig"), nullptr);
}

TEST_F(PromotionTemplates, TheLevelsWinPanelCarriesTheStartUpPromotionAndABanner) {
    result(R"({"cmd": "load", "scene": "RuinsGame"})");
    // The win panel is inactive while the level is being played, so the lookup has to include
    // inactive objects.
    eng::Object* panel = engine().find_including_inactive("Canvas/Complete");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(engine().find_including_inactive("Canvas/Complete/Promotion")->get_component<game::crosspromostart>());
    eng::Object* banner = engine().find_including_inactive("Canvas/Complete/CrossPromo");
    ASSERT_TRUE(banner && banner->get_component<game::crosspromobanner>());
    // Asks about the whole chain of parents, since the banner may be switched on itself while the
    // panel above it is hidden.
    EXPECT_FALSE(banner->active_in_hierarchy()) << "met only once the level is won";
}

}  // namespace
}  // namespace driver_test
