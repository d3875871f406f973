// The device's network and the sandbox ad networks as a script configures them; a configuration with
// one bad key changes nothing.
#include "tests/app/driver_fixture.h"
#include "tests/kits/loopback_server.h"

namespace driver_test {
namespace {

// Sets up reachability, the sandbox ad networks and the cross-promotion server by command, then
// compares the session's own objects with what the commands report. The promotion tests run an
// HTTP server on this machine and point the session at it before loading the scene, so that the
// banner's request goes there. They then wait for the request to settle and step frames for the
// banner to take up the answer. The server notes the requests it gets, which gives a second
// account to hold against the driver's.
TEST_F(DriverTest, ScriptsConfigureReachabilityAndTheAdNetworks) {
    result(R"({"cmd": "reachability", "value": "none", "expect": "none"})");
    EXPECT_EQ(engine().device().reachability, eng::Reachability::NotReachable);
    result(R"({"cmd": "reachability", "value": "wifi", "expect_error": "must be one of none, carrier, local_area"})");
    EXPECT_EQ(engine().device().reachability, eng::Reachability::NotReachable);

    result(R"({"cmd": "ads", "network": "chartboost", "fill": "fails", "fill_seconds": 0.5, "error": "Boom",
               "chartboost_error": "NetworkFailure", "rewarded": "skipped",
               "expect": {"fill": "fails", "fill_seconds": 0.5, "error": "Boom", "chartboost_error": "NetworkFailure",
                          "rewarded": "skipped"}})");
    // Read from the session rather than through the driver, so an answer that only echoed the
    // command would not pass.
    auto b = session->ads().behaviour(kits::SandboxNetwork::Chartboost);
    EXPECT_EQ(b.fill, kits::FillMode::Fails);
    EXPECT_EQ(b.chartboost_error, kits::ChartboostError::NetworkFailure);
    EXPECT_EQ(b.rewarded, kits::ShowResult::Skipped);

    result(R"({"cmd": "ads", "network": "chartboost", "fill": "never", "rewarded": "sometimes", "expect_error": "rewarded"})");
    // The refused command also carried a new "fill"; finding Fails here shows that its good key
    // was not applied either.
    EXPECT_EQ(session->ads().behaviour(kits::SandboxNetwork::Chartboost).fill, kits::FillMode::Fails);
    result(R"({"cmd": "ads", "network": "admob", "expect_error": "one of chartboost, audience, applovin"})");
    result(R"({"cmd": "ads", "fill": "never", "expect_error": "say which \"network\""})");
    // Without a network name a setting is refused, but a plain read answers for the networks by
    // name. The custom network still "fills", so chartboost's settings did not spread to it.
    result(R"({"cmd": "ads", "expect": {"chartboost": {"fill": "fails"}, "custom": {"fill": "fills"}}})");
}

TEST_F(DriverTest, ScriptsPointTheCrossPromotionServerAtTheirOwnServerAndReadTheRequests) {
    web_test::LoopbackServer server;
    // Sends one key of the record on purpose; the model is compared further down to show what the
    // other keys hold.
    server.server.Get("/scrape/data", [&](const httplib::Request& r, httplib::Response& res) {
        server.note(r);
        res.set_content(R"({"pakagenname": "com.maker.other"})", "application/json");
    });
    server.start();
    const std::string address = server.address();
    // Refused before anything is set: only this machine, and the build setting's own form.
    result(R"({"cmd": "web", "server": "http://promo.example.com", "expect_error": "must be on this machine"})");
    result(R"({"cmd": "web", "server": "ftp://127.0.0.1", "expect_error": "cross_promotion_server"})");
    result(R"({"cmd": "web", "server": ")" + address + R"(/x", "expect_error": "without a path"})");
    // The host merely begins with "localhost", which does not make it this machine.
    result(R"({"cmd": "web", "server": "http://localhost.evil.com", "expect_error": "must be on this machine"})");
    result(R"({"cmd": "web", "wait": 61, "expect_error": "wait"})");
    // The empty request list shows that the refused commands above sent nothing.
    result(R"({"cmd": "web", "server": ")" + address + R"(", "expect": {"server": ")" + address + R"(", "requests": []}})");

    result(R"({"cmd": "load", "file": ")" + std::string(SHOOTER_SOURCE_DIR) + R"(/tests/app/driver_scripts/promo.json"})");
    result(R"({"cmd": "step", "frames": 1})");
    result(R"({"cmd": "read", "path": "Promo/Label", "expect": {"active": false}})");
    // The model stays null until an answer has been read, which tells "not yet answered" from a
    // record of start values.
    result(R"({"cmd": "field", "path": "Promo", "component": "crosspromobanner", "field": "model", "expect": null})");
    // The answer comes over a real socket in its own time, not in game frames, so it is waited for
    // before stepping on.
    result(R"({"cmd": "web", "wait": 10, "expect": {"settled": true}})");
    result(R"({"cmd": "step", "frames": 2})");  // the answer arrives, then the banner's routine reads it
    result(R"({"cmd": "read", "path": "Promo/Label", "expect": {"active": true}})");
    // The record as the server filled it, the keys it did not send at their start values.
    EXPECT_EQ(eng::to_json(result(R"({"cmd": "field", "path": "Promo", "component": "crosspromobanner", "field": "model"})")),
              eng::to_json(eng::Value::Map{{"pakagenname", "com.maker.other"}, {"url", ""}, {"bit", 0}}));
    result(R"({"cmd": "web", "expect": {"in_flight": 0, "requests": [{"url": ")" + address +
           R"(/scrape/data", "body": "text", "done": true, "ok": true, "status": 200}]}})");
    // Exactly one request arrived, so the banner did not ask twice.
    EXPECT_EQ(server.paths(), std::vector<std::string>{"/scrape/data"});
    result(R"({"cmd": "click", "path": "Promo/Close"})");
    // Closing the banner opens no address.
    result(R"({"cmd": "urls", "expect": []})");
}

// The big banner's record holds every key the server sent, the picture's address among them, which
// the banner then asks for.
TEST_F(DriverTest, TheBigBannersModelIsTheRecordTheServerSent) {
    web_test::LoopbackServer server;
    // Known only once the server has started, yet needed in the record it sends. The handler
    // captures it by reference and reads it when a request comes, by which time it is set.
    std::string address;
    server.server.Get("/scrape/data", [&](const httplib::Request& r, httplib::Response& res) {
        server.note(r);
        res.set_content(R"({"pakagenname": "com.maker.big", "url": ")" + address + R"(/picture.png", "bit": 7})",
                        "application/json");
    });
    // The picture is refused on purpose: the test needs the request for it, not an image.
    server.server.Get("/picture.png", [&](const httplib::Request& r, httplib::Response& res) {
        server.note(r);
        res.status = 404;
    });
    server.start();
    address = server.address();
    result(R"({"cmd": "web", "server": ")" + address + R"("})");
    result(R"({"cmd": "load", "file": ")" + std::string(SHOOTER_SOURCE_DIR) + R"(/tests/app/driver_scripts/promo_big.json"})");
    result(R"({"cmd": "step", "frames": 1})");
    result(R"({"cmd": "field", "path": "BigPromo", "component": "crosspromobannerbig", "field": "model", "expect": null})");
    result(R"({"cmd": "web", "wait": 10, "expect": {"settled": true}})");
    result(R"({"cmd": "step", "frames": 2})");
    EXPECT_EQ(eng::to_json(result(R"({"cmd": "field", "path": "BigPromo", "component": "crosspromobannerbig", "field": "model"})")),
              eng::to_json(eng::Value::Map{{"pakagenname", "com.maker.big"}, {"url", address + "/picture.png"}, {"bit", 7}}));
    // The button shows although the server never hands over a picture.
    result(R"({"cmd": "read", "path": "BigPromo/Button", "expect": {"active": true}})");
    // The picture is asked for only after the record has been read, so this second wait lets that
    // request reach the server before the paths are compared.
    result(R"({"cmd": "web", "wait": 10, "expect": {"settled": true}})");
    EXPECT_EQ(server.paths(), (std::vector<std::string>{"/scrape/data", "/picture.png"}));
}

}  // namespace
}  // namespace driver_test
