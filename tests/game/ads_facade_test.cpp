// The ad facade: the exact operation name (and value) each request sends to "Main Camera", and what
// reaches the real waterfall.
#include <gmock/gmock.h>

#include <array>
#include <functional>
#include <utility>

#include "ads_test_support.h"
#include "game/ads/ad_networks.h"
#include "game/ads/monotization.h"

namespace {

using namespace ads_test;
using game::Monotization;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Points at the running fixture's list, because the probe is created through add_component without
// arguments and cannot be handed one. It is null outside a fixture's lifetime, so the probe checks
// it before writing.
std::vector<std::string>* g_heard = nullptr;

// Answers every name the facade could send, spelling variants included, and records what it heard.
constexpr std::array names{"LoadAd",        "LoadBanner",    "ShowBanner",     "HideBanner",   "LoadBigBanner",
                           "ShowBigBanner", "HideBigBanner", "LoadFaceBook",   "LoadAirpush",  "LoadChartBoost",
                           "LoadStartApp",  "ShowFaceBook",  "showAirpush",    "ShowAirpush",  "ShowChartBoost",
                           "ShowStartApp",  "loadFb",        "showAir"};

// Stands in for the waterfall on the camera. An operation without a value does not learn the name
// it was called by, so each name gets its own instance of heard, with its index fixed at compile
// time.
class NameProbe : public eng::Component {
public:
    template <std::size_t N>
    void heard() {
        if (g_heard) g_heard->push_back(names[N]);
    }
    // Kept apart from the names array because it takes a value. The value goes into the recorded
    // text, so a request that sends the wrong flag fails the comparison.
    void ShowAd(bool v) {
        if (g_heard) g_heard->push_back(std::string("ShowAd ") + (v ? "true" : "false"));
    }
    static void describe(eng::TypeBuilder<NameProbe>& t) {
        t.name("NameProbe");
        t.op("ShowAd", &NameProbe::ShowAd);
        declare(t, std::make_index_sequence<names.size()>());
    }

private:
    // The fold expands to one registration per index: names[0], "LoadAd", is bound to heard<0>,
    // names[1], "LoadBanner", to heard<1>, and so on. A name added to the array is therefore
    // registered without further changes.
    template <std::size_t... N>
    static void declare(eng::TypeBuilder<NameProbe>& t, std::index_sequence<N...>) {
        (t.op(names[N], &NameProbe::heard<N>), ...);
    }
};

class ThreadedFacade : public AdsWorld {
protected:
    ThreadedFacade() {
        eng::register_type<NameProbe>();
        g_heard = &heard;
    }
    // Runs before the heard member and the base class are destroyed, so a probe that outlives this
    // body finds null and not a dead list.
    ~ThreadedFacade() override { g_heard = nullptr; }
    std::vector<std::string> heard;
};

// Compares the whole list heard after a request, so a second, unexpected send fails just as a
// missing one does. A name the probe does not declare would go unheard, which is why spelling
// variants are in its array.
TEST_F(ThreadedFacade, EachRequestSendsItsExactName) {
    engine.create_object("Main Camera")->add_component<NameProbe>();
    auto* buttons = engine.create_object("Buttons")->add_component<Monotization>();
    struct Case {
        const char* what;
        std::function<void()> request;
        std::vector<std::string> sent;
    };
    // Button names are matched with their case: "loadFb" sends LoadFaceBook, while "LoadFb" sends
    // nothing. Note the lower-case s in showAirpush; the probe also knows ShowAirpush, so swapping
    // the two spellings shows up here.
    const Case cases[] = {
        {"LoadAds", [] { Monotization::LoadAds(); }, {"LoadAd"}},
        {"ShowAds(true)", [] { Monotization::ShowAds(true); }, {"ShowAd true"}},
        {"ShowAds(false)", [] { Monotization::ShowAds(false); }, {"ShowAd false"}},
        {"_LoadAds", [&] { buttons->_LoadAds(); }, {"LoadAd"}},
        {"_ShowAds", [&] { buttons->_ShowAds(); }, {"ShowAd false"}},
        {"LoadAds_Banner", [] { Monotization::LoadAds_Banner(); }, {"LoadBanner"}},
        {"ShowAds_Banner", [] { Monotization::ShowAds_Banner(true); }, {"ShowBanner"}},
        {"Hide_Banner", [] { Monotization::Hide_Banner(true); }, {"HideBanner"}},
        {"LoadAds_BigBanner", [] { Monotization::LoadAds_BigBanner(); }, {"LoadBigBanner"}},
        {"ShowAds_BigBanner", [] { Monotization::ShowAds_BigBanner(true); }, {"ShowBigBanner"}},
        {"Hide_BigBanner", [] { Monotization::Hide_BigBanner(true); }, {"HideBigBanner"}},
        {"loadFb", [&] { buttons->LoadAdButtons("loadFb"); }, {"LoadFaceBook"}},
        {"loadAir", [&] { buttons->LoadAdButtons("loadAir"); }, {"LoadAirpush"}},
        {"loadChart", [&] { buttons->LoadAdButtons("loadChart"); }, {"LoadChartBoost"}},
        {"loadStart", [&] { buttons->LoadAdButtons("loadStart"); }, {"LoadStartApp"}},
        {"showFb", [&] { buttons->ShowAdButton("showFb"); }, {"ShowFaceBook"}},
        {"showAir", [&] { buttons->ShowAdButton("showAir"); }, {"showAirpush"}},
        {"showChart", [&] { buttons->ShowAdButton("showChart"); }, {"ShowChartBoost"}},
        {"showStart", [&] { buttons->ShowAdButton("showStart"); }, {"ShowStartApp"}},
        {"LoadFb, capitalised", [&] { buttons->LoadAdButtons("LoadFb"); }, {}},
        {"a show name given to the load buttons", [&] { buttons->LoadAdButtons("showFb"); }, {}},
        {"ShowAir, capitalised", [&] { buttons->ShowAdButton("ShowAir"); }, {}},
        {"empty", [&] { buttons->ShowAdButton(""); }, {}},
    };
    for (const auto& c : cases) {
        heard.clear();
        c.request();
        EXPECT_EQ(heard, c.sent) << c.what;
    }
}

// Uses the custom network's hasAd flag as the witness: loadStart sets it, the requests in between
// must leave it alone, and showStart clears it.
TEST_F(ThreadedFacade, TestButtonsReachTheWaterfallOnlyWhereItsNamesMatch) {
    camera();
    auto* buttons = engine.create_object("Buttons")->add_component<Monotization>();
    auto& custom = game::N_CustomAds::Instance();
    buttons->LoadAdButtons("loadStart");
    EXPECT_TRUE(custom.hasAd);
    buttons->ShowAdButton("showAir");  // "showAirpush": the waterfall's operation is ShowAirpush
    Monotization::LoadAds_Banner();
    Monotization::ShowAds_Banner(true);
    Monotization::Hide_Banner(true);
    Monotization::LoadAds_BigBanner();
    Monotization::ShowAds_BigBanner(true);
    Monotization::Hide_BigBanner(true);
    EXPECT_TRUE(custom.hasAd) << "nothing answered";
    // Counted before showStart, so a platform call made by one of the unanswered requests would
    // raise the number above one.
    EXPECT_EQ(sandbox.calls("android.call_static").size(), 1u);
    buttons->ShowAdButton("showStart");
    EXPECT_FALSE(custom.hasAd);
    EXPECT_THAT(engine.log().lines(), IsEmpty()) << "names without a receiver are not errors";
}

// Covers two ways of having no camera: an object that exists but is inactive, and one that has
// been destroyed. In both the probe must stay silent.
TEST_F(ThreadedFacade, WithoutAMainCameraRequestsAreDroppedWithALine) {
    eng::Object* hidden = engine.create_object("Main Camera");
    hidden->add_component<NameProbe>();
    hidden->set_active(false);  // only active objects are looked up
    Monotization::ShowAds(true);
    engine.destroy(hidden);
    // A zero-length step between the destroy and the next request, so no game time passes.
    engine.advance(0);
    Monotization::LoadAds();
    EXPECT_THAT(heard, IsEmpty());
    // One line for each of the two requests. This is an assertion that stops the test, since the
    // next line indexes the second entry.
    ASSERT_EQ(engine.log().lines().size(), 2u);
    EXPECT_EQ(engine.log().lines()[1].text, "Monotization: no object named \"Main Camera\"; \"LoadAd\" not sent");
}

}  // namespace
