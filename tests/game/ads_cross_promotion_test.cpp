// Cross-promotion, share and rate, against a real cross-promotion server on 127.0.0.1: the banners show
// their children only after a JSON object arrived, the big banner shows the downloaded picture, and every
// hostile answer leaves the banner hidden (or the scene's picture in place) within the request limits.
// Clicks open the store page only for a real application identifier and always log; the share sheet
// gets exactly the recommendation text.
#include <gmock/gmock.h>

#include "ads_test_support.h"
#include "game/ads/cross_promotion.h"
#include "game/ads/fb_logger.h"
#include "kits/web/curl_web_access.h"
#include "platform/engine/json.h"
#include "platform/game_settings.h"
#include "tests/kits/loopback_server.h"

namespace {

using namespace ads_test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using web_test::LoopbackServer;

// Runs the cross-promotion banners against a local HTTP server, so requests, redirects, size
// limits and timeouts take the real path through the curl kit. A test registers its answers,
// starts the server, points the game's settings at one of them and creates banners; an engine
// frame sends their requests, and settle() brings the outcomes back. Results are read from the
// panels' children, the button's picture, the opened addresses, the logged events and the log. The
// last tests use the plain AdsWorld fixture, since the start-up promotion, store links and share
// sheet need no server.
constexpr const char* store = "https://play.google.com/store/apps/details?id=";

// Adds the web kit and the game settings to the AdsWorld engine, and offers helpers to serve
// answers and build panels. A name registered with serve() is selected by point_at(), so one
// server can play many different ones within a test.
class ThreadedCrossPromotion : public AdsWorld {
protected:
    ThreadedCrossPromotion() {
        kits::WebLimits limits;
        // The total of 3 s bounds every request here, so answers that trickle or never come fail
        // quickly.
        limits.connect_seconds = 5;
        limits.total_seconds = 3;
        engine.add_system(std::make_unique<kits::CurlWebAccess>(engine, limits));
        web = engine.system<kits::CurlWebAccess>();
        engine.add_system(std::make_unique<kits::GameSettings>());
        settings = engine.system<kits::GameSettings>();
        game::AdsConfig::privacyLink = "https://studio.example.com/privacy";
    }

    // Serves body at "/<name>/scrape/data" (and the picture at "/<name>/p.png"); points the game at it.
    void serve(const std::string& name, std::function<void(httplib::Response&)> answer) {
        // note() records the request, which is what server.paths() reports later. The handler is
        // kept by the server and must own whatever its answer needs, hence the copy of answer.
        server.server.Get("/" + name + "/scrape/data", [this, answer](const httplib::Request& r, httplib::Response& res) {
            server.note(r);
            answer(res);
        });
    }
    // Needs the server's address, so the tests call it after start(). It changes one shared
    // setting, and a banner must have sent its request before the setting moves on.
    void point_at(const std::string& name) { settings->cross_promotion_server = server.address() + "/" + name; }

    // A banner panel: the component, a button with a picture, and a close button.
    template <class Banner>
    Banner& banner() {
        // The order of the children matters: picture() reads child 0, so the button has to be
        // created before the close button.
        eng::Object* panel = engine.create_object("Promo");
        eng::Object* b = engine.create_object("Button", panel);
        b->add_component<eng::Button>();
        b->add_component<eng::Image>()->sprite = std::make_shared<eng::Sprite>(eng::Sprite{"placeholder", 4, 4});
        engine.create_object("Close", panel);
        auto* c = panel->add_component<Banner>();
        // Only the big banner has a button member to put the downloaded picture on.
        if constexpr (std::is_same_v<Banner, game::crosspromobannerbig>) c->button = b->get_component<eng::Button>();
        return *c;
    }
    // True only when every direct child is active, so an expectation of false is met as soon as
    // one child is hidden.
    static bool kids_shown(const eng::Component& c) {
        for (eng::Object* k : c.object().children())
            if (!k->active_self()) return false;
        return true;
    }
    // A plain pointer to a sprite the Image owns; fetch it again after the picture may have
    // changed.
    static const eng::Sprite* picture(const eng::Component& c) {
        return c.object().child(0)->get_component<eng::Image>()->sprite.get();
    }
    // Lets every request end and its outcome reach the routines (a second round for the picture).
    void settle() {
        // For banners just created, the first frame sends the requests, the second delivers the
        // answers and asks for the picture, and the third delivers the picture. Each wait allows 8
        // s, the limit of 3 s plus a margin. A failed ASSERT leaves only this helper, not the test
        // that called it.
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(web->settle(web->limits().total_seconds + 5)) << "a request outlived its limits";
            engine.advance(0.02f);
        }
    }
    std::vector<std::string> events() { return sandbox.android().logged_events(); }

    LoopbackServer server;
    // Both systems belong to the engine; these are plain pointers for the tests' use.
    kits::CurlWebAccess* web = nullptr;
    kits::GameSettings* settings = nullptr;
};

TEST_F(ThreadedCrossPromotion, BothBannersShowTheirChildrenOnceTheServerAnsweredAndTheBigOneItsPicture) {
    // The body is put together when the request arrives, because the picture's address contains
    // that of the running server. The unknown member "x" must not upset the parsing.
    serve("good", [this](httplib::Response& res) {
        res.set_content(R"({"pakagenname": "com.maker.other", "url": ")" + server.url("/p.png") + R"(", "bit": 4, "x": 1})",
                        "application/json");
    });
    server.server.Get("/p.png", [this](const httplib::Request& r, httplib::Response& res) {
        server.note(r);
        res.set_content(web_test::make_picture(5, 3), "image/png");
    });
    server.start();
    point_at("good");
    auto& small = banner<game::crosspromobanner>();
    auto& big = banner<game::crosspromobannerbig>();
    // This frame sends the requests, and the children must stay hidden while the answers are
    // outstanding.
    engine.advance(0);
    EXPECT_FALSE(kids_shown(small));
    EXPECT_FALSE(kids_shown(big));
    settle();
    ASSERT_TRUE(small.model && big.model);
    EXPECT_EQ(small.model->pakagenname, "com.maker.other");
    EXPECT_EQ(small.model->bit, 4);
    EXPECT_TRUE(kids_shown(small));
    EXPECT_TRUE(kids_shown(big));
    const eng::Sprite* p = picture(big);
    ASSERT_TRUE(p && p->pixels);
    EXPECT_EQ(p->width, 5);
    EXPECT_EQ(p->height, 3);
    EXPECT_EQ(p->pivot.x, 0);
    EXPECT_EQ(p->pivot.y, 0);
    EXPECT_EQ(picture(small)->name, "placeholder");
    // Each banner asks for the data itself and only the big one fetches the picture. The two run
    // at the same time, so the order is left open.
    EXPECT_THAT(server.paths(), ::testing::UnorderedElementsAre("/good/scrape/data", "/good/scrape/data", "/p.png"));

    // Each fetches once per life: nothing refreshes it.
    for (int i = 0; i < 10; ++i) engine.advance(0.5f);
    // Five more seconds of game time have added no request to the three.
    EXPECT_EQ(server.paths().size(), 3u);
}

// A missing "url" is read as an empty string and is no reason to hide the banner. The big one
// still tries the picture, which is turned down before it reaches the network.
TEST_F(ThreadedCrossPromotion, AnAnswerWithoutUrlShowsBothBannersAndTheBigOneKeepsItsPicture) {
    serve("nourl", [](httplib::Response& res) { res.set_content(R"({"pakagenname": "com.maker.other"})", "application/json"); });
    server.start();
    point_at("nourl");
    auto& small = banner<game::crosspromobanner>();
    auto& big = banner<game::crosspromobannerbig>();
    settle();
    EXPECT_TRUE(kids_shown(small));
    EXPECT_TRUE(kids_shown(big));
    EXPECT_EQ(big.model->url, "");
    EXPECT_EQ(picture(big)->name, "placeholder") << "an empty address is refused, not fetched";
    EXPECT_TRUE(engine.log().contains("web: GET \"\" refused: no address"));
}

// All the answers are fetched in one go, with a pair of banners for each, so the slow cases share
// a single wait. Each pair must stay hidden and keep its placeholder, and the log must give the
// reason that belongs to that case.
TEST_F(ThreadedCrossPromotion, EveryHostileAnswerLeavesTheBannersHiddenWithinTheLimits) {
    // 200,000 brackets are about 195 KiB, under the 256 KiB limit on a body, so it is the nesting
    // limit that has to stop this answer.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const struct {
        const char* name;
        std::function<void(httplib::Response&)> answer;
        const char* reason;  // what each banner's one log line about it says
    } cases[] = {
        {"text", [](httplib::Response& res) { res.set_content("<html>busy</html>", "text/html"); }, "invalid literal"},
        {"array", [](httplib::Response& res) { res.set_content(R"([{"pakagenname": "a"}])", "application/json"); },
         "expected a JSON object, got array"},
        {"missing", [](httplib::Response& res) { res.status = 404; }, "the server answered 404"},
        {"huge", [](httplib::Response& res) {
             // Announces 100 MiB and sends it in pieces of 64 KiB. Four pieces just reach the
             // limit of 256 KiB, so the client must give up long before the end.
             res.set_content_provider(100 * 1024 * 1024, "application/json", [](std::size_t, std::size_t, httplib::DataSink& sink) {
                 static const std::string piece(64 * 1024, ' ');
                 return sink.write(piece.data(), piece.size());
             });
         }, "the body is larger than 256 KiB"},
        {"file", [](httplib::Response& res) { res.set_redirect("file:///etc/passwd"); }, "file"},
        {"ftp", [](httplib::Response& res) { res.set_redirect("ftp://127.0.0.1/scrape/data"); }, "ftp"},
        {"deep", [deep](httplib::Response& res) { res.set_content(R"({"pakagenname": "a", "x": )" + deep + "}", "application/json"); },
         "nested deeper than"},
        // Last: these two hold all four connections to the server until the time limit.
        {"trickle", [this](httplib::Response& res) {
             // One byte a second keeps the connection busy, so a limit on silence alone would not
             // end it; the limit on the total time does.
             res.set_chunked_content_provider("application/json", [this](std::size_t, httplib::DataSink& sink) {
                 return server.pause(1.0) && sink.write("{", 1);
             });
         }, "timed out"},
        {"silent", [this](httplib::Response&) { server.pause(60); }, "timed out"},
    };
    for (auto& c : cases) serve(c.name, c.answer);
    server.start();
    std::vector<std::pair<game::crosspromobanner*, game::crosspromobannerbig*>> banners;
    for (auto& c : cases) {
        point_at(c.name);
        banners.emplace_back(&banner<game::crosspromobanner>(), &banner<game::crosspromobannerbig>());
        // Without a frame inside the loop, all the banners would read the setting left by the last
        // case.
        engine.advance(0);  // each sends its request with its own server
    }
    settle();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto [small, big] = banners[i];
        EXPECT_FALSE(small->model) << cases[i].name;
        EXPECT_FALSE(big->model) << cases[i].name;
        EXPECT_FALSE(kids_shown(*small)) << cases[i].name;
        EXPECT_FALSE(kids_shown(*big)) << cases[i].name;
        EXPECT_EQ(picture(*big)->name, "placeholder") << cases[i].name;
        // One line per banner, with the real reason.
        std::vector<std::string> lines;
        // The log is shared by all the cases, so the lines are picked out by the path of the
        // request they name.
        for (auto& l : engine.log().lines())
            if (l.text.find("/" + std::string(cases[i].name) + "/scrape/data") != std::string::npos) lines.push_back(l.text);
        // One line from the small banner and one from the big one. A repeated message would fail
        // as much as a lost one.
        ASSERT_EQ(lines.size(), 2u) << cases[i].name;
        for (auto& l : lines) EXPECT_THAT(l, ::testing::HasSubstr(cases[i].reason));
    }
    // No picture was asked for: only the cross-promotion requests reached the server.
    for (auto& p : server.paths()) EXPECT_TRUE(p.ends_with("/scrape/data")) << p;
}

// A server that names no game: the banners show (as for any answer), and the log says, once per
// banner, why a click on them opens nothing.
TEST_F(ThreadedCrossPromotion, AnAnswerNamingNoGameSaysWhyAClickOpensNothing) {
    // The answer is well formed but its name is empty, which sets it apart from the answers that
    // are rejected as a whole.
    serve("nameless", [](httplib::Response& res) { res.set_content(R"({"pakagenname": "", "url": ""})", "application/json"); });
    server.start();
    point_at("nameless");
    auto& small = banner<game::crosspromobanner>();
    engine.advance(0);
    settle();
    EXPECT_TRUE(kids_shown(small));
    small.BannerClick();
    EXPECT_TRUE(engine.device().opened_urls().empty());
    int lines = 0;
    // Adds 1 for each matching line, as the comparison is evaluated before the addition. The total
    // stays at one although the answer arrived and a click followed.
    for (auto& l : engine.log().lines()) lines += l.text.find("names no game to promote") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

// The data is good and only the picture is not, so the children must appear while the button keeps
// its placeholder.
TEST_F(ThreadedCrossPromotion, AHugeOrCorruptPictureLeavesTheScenesPicture) {
    for (const char* name : {"huge", "corrupt"}) {
        serve(name, [this, name](httplib::Response& res) {
            res.set_content(R"({"pakagenname": "com.maker.other", "url": ")" + server.url("/" + std::string(name) + ".png") + "\"}",
                            "application/json");
        });
    }
    server.server.Get("/huge.png", [](const httplib::Request&, httplib::Response& res) {
        // A header claiming 100000 by 100000 pixels would need 40 GB at four bytes a pixel, so the
        // size has to be refused before memory is set aside for it.
        res.set_content(web_test::png_claiming(100000, 100000), "image/png");
    });
    server.server.Get("/corrupt.png", [](const httplib::Request&, httplib::Response& res) {
        std::string png = web_test::make_picture(64, 64);
        // Half of a valid file: the beginning reads as a PNG, and the fault shows only while the
        // pixels are decoded.
        res.set_content(png.substr(0, png.size() / 2), "image/png");
    });
    server.start();
    for (const char* name : {"huge", "corrupt"}) {
        point_at(name);
        auto& big = banner<game::crosspromobannerbig>();
        settle();
        EXPECT_TRUE(kids_shown(big)) << name;
        EXPECT_EQ(picture(big)->name, "placeholder") << name;
    }
}

// The package name from the server becomes part of a store address, so characters such as '&',
// '/', '?' or a space could change where it leads. Such names open nothing, but the click is still
// logged as an event.
TEST_F(ThreadedCrossPromotion, ClicksOpenTheStorePageOnlyForAnApplicationIdentifierAndAlwaysLog) {
    const struct {
        const char* name;
        const char* package;
        std::vector<std::string> opened;
    } cases[] = {
        {"good", "com.maker_2.Other", {std::string(store) + "com.maker_2.Other"}},
        {"amp", "com.maker&id=evil", {}},
        {"slash", "com.maker/../x", {}},
        {"space", "com.maker other", {}},
        {"unicode", "com.m\xc3\xa4ker", {}},
        {"query", "x?y#z", {}},
        {"empty", "", {}},
    };
    for (auto& c : cases) {
        // Written by the JSON encoder, so that the odd characters reach the banner as data and do
        // not spoil the body.
        const std::string body = eng::to_json(eng::Value::Map{{"pakagenname", std::string(c.package)}});
        serve(c.name, [body](httplib::Response& res) { res.set_content(body, "application/json"); });
    }
    server.start();
    for (auto& c : cases) {
        point_at(c.name);
        auto& small = banner<game::crosspromobanner>();
        auto& big = banner<game::crosspromobannerbig>();
        settle();
        // The device keeps the addresses of all the cases in one list; remembering its length lets
        // each case look at its own clicks.
        const std::size_t opened = engine.device().opened_urls().size();
        small.BannerClick();
        big.BannerClick();
        std::vector<std::string> now(engine.device().opened_urls().begin() + static_cast<std::ptrdiff_t>(opened),
                                     engine.device().opened_urls().end());
        // Both banners are clicked, so the expected address appears twice for the good name and
        // not at all for the others.
        std::vector<std::string> expected = c.opened;
        expected.insert(expected.end(), c.opened.begin(), c.opened.end());
        EXPECT_EQ(now, expected) << c.name;
    }
    // Seven cases with two clicks each give 14 events, whether or not a page was opened.
    EXPECT_EQ(events().size(), 2 * std::size(cases));
    EXPECT_TRUE(engine.log().contains(
        "store link: \"com.maker&id=evil\" is not an application identifier (letters, digits, underscores and dots); nothing opened"));
    // The letter outside ASCII takes two bytes in UTF-8, and the log shows one question mark for
    // each.
    EXPECT_TRUE(engine.log().contains(
        "store link: \"com.m??ker\" is not an application identifier (letters, digits, underscores and dots); nothing opened"));
}

// Clicks are neither merged nor queued: the early ones open nothing, even after the answer has
// come, while two later clicks on the same banner open the page twice.
TEST_F(ThreadedCrossPromotion, TwoClicksOpenTwiceAndLogTwiceAndAClickBeforeTheAnswerOnlyLogs) {
    serve("good", [](httplib::Response& res) { res.set_content(R"({"pakagenname": "com.maker.other"})", "application/json"); });
    server.start();
    point_at("good");
    auto& small = banner<game::crosspromobanner>();
    auto& big = banner<game::crosspromobannerbig>();
    // Sends the requests without waiting for them, so the clicks below come while no model is
    // there yet.
    engine.advance(0);
    small.BannerClick();
    big.BannerClick();
    EXPECT_THAT(engine.device().opened_urls(), IsEmpty());
    settle();
    small.BannerClick();
    small.BannerClick();
    EXPECT_THAT(engine.device().opened_urls(),
                ElementsAre(std::string(store) + "com.maker.other", std::string(store) + "com.maker.other"));
    EXPECT_THAT(events(), ElementsAre("visit app from banner", "visit app from big banner", "visit app from banner",
                                      "visit app from banner"));
}

// The server holds its answers back, so both requests are still open when the banners are closed.
// They go on inside the web kit and end at its time limit.
TEST_F(ThreadedCrossPromotion, CloseDestroysTheBannerAndARequestInFlightEndsWithIt) {
    serve("silent", [this](httplib::Response&) { server.pause(60); });
    server.start();
    point_at("silent");
    auto& small = banner<game::crosspromobanner>();
    auto& big = banner<game::crosspromobannerbig>();
    engine.advance(0);
    small.close();
    big.close();
    engine.advance(0);
    // Both panels have this name, so finding none means that both are gone.
    EXPECT_EQ(engine.find("Promo"), nullptr);
    settle();  // the failed outcome lands with no routine left to read it
}

// point_at() is not called, so the setting keeps its initial value. The banner must notice this
// before making a request, which is why the web kit's own list is checked and not only the panel.
TEST_F(ThreadedCrossPromotion, WithoutAServerTheBannersStayHiddenAndNothingIsRequested) {
    auto& small = banner<game::crosspromobanner>();
    settle();
    EXPECT_FALSE(kids_shown(small));
    EXPECT_THAT(web->requests(), IsEmpty());
    EXPECT_TRUE(engine.log().contains("cross-promotion: no server is set; the banner stays hidden"));
}

// The delay counts from the start, not from the ad's arrival: the ad is there after 0.5 s, is
// still waiting at 2.9 s and appears by 3.1 s.
TEST_F(AdsWorld, StartUpPromotionFetchesAtOnceAndShowsThreeSecondsLater) {
    sandbox.set_behaviour(SandboxNetwork::CustomAds, {FillMode::FillsAfter, 0.5});
    engine.create_object("Promo")->add_component<game::crosspromostart>();
    engine.advance(0);
    const std::string cls = game::AdsConfig::customAdsClass;
    EXPECT_THAT(sandbox.calls("android.call_static"), ElementsAre("android.call_static(" + cls + ", LoadAds, object#1)"));
    run(2.9f);
    EXPECT_FALSE(kits::ad_overlay_showing(engine));
    run(0.2f);
    EXPECT_TRUE(kits::ad_overlay_showing(engine));
    EXPECT_EQ(sandbox.calls("android.call_static").back(), "android.call_static(" + cls + ", Call, object#1, q)");
}

// Rating and "more apps" lead to the same page, built from the device's application identifier,
// while the privacy link is opened exactly as configured.
TEST_F(AdsWorld, RateAndMoreAppsOpenThisGamesDetailsPageAndPrivacyTheConfiguredLink) {
    engine.device().application_id = "com.studio.missionshooter";
    game::AdsConfig::privacyLink = "https://studio.example.com/privacy";
    game::FbLogger::Instance().RateUS();
    game::FbLogger::Instance().MoreApps();
    game::FbLogger::Instance().PrivacyPolicy();
    EXPECT_EQ(&game::FbLogger::Instance(), game::FbLogger::local.get());
    EXPECT_THAT(engine.device().opened_urls(),
                ElementsAre(std::string(store) + "com.studio.missionshooter", std::string(store) + "com.studio.missionshooter",
                            "https://studio.example.com/privacy"));
}

// The share sheet is one intent wrapped in another: the activity started is the chooser, and its
// target is the send intent that carries the text. The test follows these handles through the
// bridge.
TEST_F(AdsWorld, ShareOffersTheRecommendationThroughTheShareSheetAndNothingInTheEditor) {
    engine.device().product_name = "Alpha";
    engine.device().application_id = "com.studio.alpha";
    auto& bridge = sandbox.android();
    game::FbLogger::Instance().ShareAapp();
    ASSERT_EQ(bridge.started_activities().size(), 1u);
    const auto* chooser = bridge.intent(bridge.started_activities()[0]);
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->chooser_title, "Share");
    const auto* intent = bridge.intent(chooser->target);
    ASSERT_TRUE(intent);
    EXPECT_EQ(intent->action, kits::SandboxAndroidBridge::action_send);
    EXPECT_EQ(intent->type, "text/plain");
    // A single extra, so nothing travels with the text, which is compared whole, including the
    // space before the line break.
    ASSERT_EQ(intent->extras.size(), 1u);
    EXPECT_EQ(intent->extras[0].first, kits::SandboxAndroidBridge::extra_text);
    EXPECT_EQ(intent->extras[0].second, "Check out Alpha? \n" + std::string(store) + "com.studio.alpha");

    // Forgets the calls of the first share. The list of started activities is not cleared, so it
    // must still hold one entry after the second attempt.
    sandbox.clear_calls();
    engine.device().in_editor = true;
    game::FbLogger::Instance().ShareAapp();
    EXPECT_THAT(sandbox.calls("android."), IsEmpty());
    EXPECT_EQ(bridge.started_activities().size(), 1u);
}

}  // namespace
