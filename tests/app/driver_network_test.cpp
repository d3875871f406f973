// The device's network and the sandbox ad networks as a script configures them; a configuration with
// one bad key changes nothing.
#include "tests/app/driver_fixture.h"

namespace driver_test {
namespace {

TEST_F(DriverTest, ScriptsConfigureReachabilityAndTheAdNetworks) {
    result(R"({"cmd": "reachability", "value": "none", "expect": "none"})");
    EXPECT_EQ(engine().device().reachability, eng::Reachability::NotReachable);
    result(R"({"cmd": "reachability", "value": "wifi", "expect_error": "must be one of none, carrier, local_area"})");
    EXPECT_EQ(engine().device().reachability, eng::Reachability::NotReachable);

    result(R"({"cmd": "ads", "network": "chartboost", "fill": "fails", "fill_seconds": 0.5, "error": "Boom",
               "chartboost_error": "NetworkFailure", "rewarded": "skipped",
               "expect": {"fill": "fails", "fill_seconds": 0.5, "error": "Boom", "chartboost_error": "NetworkFailure",
                          "rewarded": "skipped"}})");
    auto b = session->ads().behaviour(kits::SandboxNetwork::Chartboost);
    EXPECT_EQ(b.fill, kits::FillMode::Fails);
    EXPECT_EQ(b.chartboost_error, kits::ChartboostError::NetworkFailure);
    EXPECT_EQ(b.rewarded, kits::ShowResult::Skipped);

    result(R"({"cmd": "ads", "network": "chartboost", "fill": "never", "rewarded": "sometimes", "expect_error": "rewarded"})");
    EXPECT_EQ(session->ads().behaviour(kits::SandboxNetwork::Chartboost).fill, kits::FillMode::Fails);
    result(R"({"cmd": "ads", "network": "admob", "expect_error": "one of chartboost, audience, applovin"})");
    result(R"({"cmd": "ads", "fill": "never", "expect_error": "say which \"network\""})");
    result(R"({"cmd": "ads", "expect": {"chartboost": {"fill": "fails"}, "custom": {"fill": "fills"}}})");
}

}  // namespace
}  // namespace driver_test
