// The build settings file and its overrides from the command line and the environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/build_settings.h"
#include "app/session.h"

namespace {

// The path is built from the SHOOTER_SOURCE_DIR macro, so the tests read the settings file of the
// source tree whatever folder they are run from.
const std::string shipped = std::string(SHOOTER_SOURCE_DIR) + "/assets/settings.json";

// Reads the file anew on each call, so a test may change the returned copy without touching what
// the next caller gets. A failed read is recorded with EXPECT_TRUE, because ASSERT_TRUE cannot be
// used in a function that returns a value; value_or then hands back default settings, so the
// caller carries on without reading an empty optional.
app::BuildSettings shipped_settings() {
    std::string error;
    auto s = app::read_build_settings(shipped, error);
    EXPECT_TRUE(s) << error;
    return s.value_or(app::BuildSettings{});
}

TEST(BuildSettings, TheShippedFileHoldsTheBuildListAndEverySetting) {
    auto s = shipped_settings();
    EXPECT_EQ(s.scenes, (std::vector<std::string>{"Startup", "MainMenu", "Loading 1", "RuinsGame", "CutScene"}));
    EXPECT_EQ(s.store_host, "play.google.com");
    EXPECT_FALSE(s.ironsource_app_key.empty());
}

TEST(BuildSettings, OverridesReplaceTheFilesValues) {
    app::BuildSettings s = shipped_settings();
    std::string error;
    // Overrides are pairs of setting name and text. The list setting takes its entries separated
    // by commas and is replaced as a whole: the five shipped scenes become the two named here,
    // with nothing appended. ASSERT_TRUE stops the test here, since the checks below would only
    // repeat the failure.
    ASSERT_TRUE(app::apply_overrides(s,
                                     {{"store_host", "store.example.test"},
                                      {"cross_promotion_server", "http://127.0.0.1:8080"},
                                      {"scenes", "Startup,MainMenu"}},
                                     error))
        << error;
    EXPECT_EQ(s.store_host, "store.example.test");
    EXPECT_EQ(s.cross_promotion_server, "http://127.0.0.1:8080");
    EXPECT_EQ(s.scenes, (std::vector<std::string>{"Startup", "MainMenu"}));
    // The forms of a server address, IPv6 in brackets included; ports outside 1 to 65535 are refused.
    const std::pair<const char*, bool> servers[] = {
        {"http://[::1]:8080", true}, {"https://[::1]", true}, {"http://[2001:db8::7]:443", true},
        {"http://localhost:65535", true}, {"https://promo.example.com", true},
        {"http://127.0.0.1:99999", false}, {"http://127.0.0.1:0", false}, {"http://127.0.0.1:", false},
        {"http://127.0.0.1:80a", false}, {"http://[::1", false}, {"http://[::1]8080", false}, {"http://[]:80", false},
        {"http://[example.com]", false}, {"http://:80", false}, {"http://-x.example", false}, {"http://a b", false},
    };
    // Each address goes into a fresh copy, so an accepted one cannot influence the next and s
    // keeps the values checked above. The table probes both edges of the port range: 65535 is
    // accepted, while 0 and 99999 are refused, as is a colon with no digits after it.
    for (const auto& [address, ok] : servers) {
        app::BuildSettings t = shipped_settings();
        EXPECT_EQ(app::apply_overrides(t, {{"cross_promotion_server", address}}, error), ok) << address << ": " << error;
    }
    // An empty server means none: the shipped build asks no outside host for promotions.
    ASSERT_TRUE(app::apply_overrides(s, {{"cross_promotion_server", ""}}, error)) << error;
    EXPECT_EQ(s.cross_promotion_server, "");
}

// Overrides are applied all or none. The first case puts a valid store_host before the unknown
// "colour": code that wrote each value as it went would have changed the host by the time it met
// the bad name, and the comparison at the end of the loop would show it.
TEST(BuildSettings, ABadOverrideIsRefusedAndChangesNothing) {
    struct Case {
        app::SettingOverrides overrides;
        std::string error;
    };
    // Messages are compared whole, so a change of wording in the checks must be repeated here. The
    // facebook_banner_placement case has the right form by itself, 15 digits on each side of the
    // underscore; it is refused because its first number differs from that of the other
    // placements, a rule that spans several settings.
    const Case cases[] = {
        {{{"store_host", "store.example.test"}, {"colour", "red"}}, "setting override: unknown setting \"colour\""},
        {{{"store_host", "https://store.example.test"}},
         "setting override: \"store_host\" must be a host name without scheme or path, such as play.google.com (it is "
         "\"https://store.example.test\")"},
        {{{"privacy_link", "http://plain.example"}},
         "setting override: \"privacy_link\" must be an https:// address (it is \"http://plain.example\")"},
        {{{"cross_promotion_server", "http://promo.example/scrape/data"}},
         "setting override: \"cross_promotion_server\" must be http:// or https:// and a host[:port] (an IPv6 address in "
         "brackets, a port from 1 to 65535), without a path (it is \"http://promo.example/scrape/data\")"},
        {{{"facebook_interstitial_placement", "12345_678"}},
         "setting override: \"facebook_interstitial_placement\" must be two 15-digit numbers joined by an underscore (it is \"12345_678\")"},
        {{{"facebook_banner_placement", "111111111111111_000000000000001"}},
         "setting override: the three facebook placements must start with the same application number"},
        {{{"custom_ads_bridge_class", "Bridge"}},
         "setting override: \"custom_ads_bridge_class\" must be a dotted name such as com.studio.Bridge (it is \"Bridge\")"},
        {{{"scenes", "Startup,,MainMenu"}}, "setting override: \"scenes\": \"\" is not a scene file name"},
        // Control characters would reach the terminal: refused, and shown escaped.
        {{{"product_name", "Mission\x1b]0;owned\x07"}},
         "setting override: \"product_name\" must not hold control characters (it is \"Mission\\x1b]0;owned\\x07\")"},
        // A secret of the wrong form is refused without being repeated.
        {{{"ironsource_app_key", "DEADBEEF"}},
         "setting override: \"ironsource_app_key\" must be 8 lowercase hexadecimal characters"},
    };
    for (const Case& c : cases) {
        app::BuildSettings s = shipped_settings();
        std::string error;
        EXPECT_FALSE(app::apply_overrides(s, c.overrides, error)) << c.overrides.front().first;
        EXPECT_EQ(error, c.error);
        // The two descriptions stand in for a comparison field by field, and on failure they print
        // the settings as readable text.
        EXPECT_EQ(app::describe(s), app::describe(shipped_settings()))
            << "a refused override changed " << c.overrides.front().first;
    }
}

TEST(BuildSettings, TheEnvironmentNamesSettingsInCapitals) {
    // The array ends with a null pointer, as the process environment does. PATH lacks the
    // SHOOTER_SETTING_ prefix and the BROKEN entry has no equals sign, so neither yields an
    // override. The others lose the prefix, get lowercase names and keep their order; "A,B" stays
    // one text here, because splitting belongs to apply_overrides.
    const char* env[] = {"PATH=/bin", "SHOOTER_SETTING_STORE_HOST=env.example", "SHOOTER_SETTING_SCENES=A,B",
                         "SHOOTER_SETTING_BROKEN", nullptr};
    EXPECT_EQ(app::overrides_from_environment(env),
              (app::SettingOverrides{{"store_host", "env.example"}, {"scenes", "A,B"}}));
}

TEST(BuildSettings, TheDescriptionHidesSecrets) {
    auto s = shipped_settings();
    std::string text = app::describe(s);
    EXPECT_EQ(text.find(s.ironsource_app_key), std::string::npos);
    // The secret's name stays in the text with a marker, so a reader can still tell that it is
    // set.
    EXPECT_NE(text.find("ironsource_app_key = (set, hidden)"), std::string::npos);
    EXPECT_NE(text.find("store_host = play.google.com"), std::string::npos);
}

TEST(BuildSettings, BrokenFilesAreRefusedNamingTheFileAndTheKey) {
    struct Case {
        const char* text;
        const char* error;  // after "<file>: "
    };
    const Case cases[] = {
        {"{", "not valid JSON: parse error at line 1, column 2"},
        {R"({"colour": "red"})", "unknown setting \"colour\""},
        {R"({"store_host": 7})", "\"store_host\" must be a string"},
        {R"({"scenes": ["Startup"]})", "\"product_name\" is missing"},
    };
    auto file = std::filesystem::temp_directory_path() / "build_settings_test.json";
    for (const Case& c : cases) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is read. Opening it also empties it, so nothing of the previous case
        // remains.
        std::ofstream(file) << c.text;
        std::string error;
        EXPECT_FALSE(app::read_build_settings(file.string(), error)) << c.text;
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // a prefix. Further detail may follow, such as the JSON parser's own explanation after the
        // line and column.
        EXPECT_EQ(error.rfind(file.string() + ": " + c.error, 0), 0u) << error;
    }
    std::filesystem::remove(file);
}

TEST(BuildSettings, TheCommandLineWinsOverTheEnvironment) {
    // store_host is set in both places and publisher_id only in the environment, so one run shows
    // both which source wins and that the losing source still supplies the rest.
    setenv("SHOOTER_SETTING_STORE_HOST", "env.example", 1);
    setenv("SHOOTER_SETTING_PUBLISHER_ID", "Env+Publisher", 1);
    app::Options o;
    o.prefs_path = ":memory:";
    o.settings = {{"store_host", "cli.example"}};
    std::string error;
    auto session = app::Session::start(o, error);
    // The variables are removed before the first ASSERT, because a failing ASSERT leaves the test
    // at once and would leave them set for later tests in the same process.
    unsetenv("SHOOTER_SETTING_STORE_HOST");
    unsetenv("SHOOTER_SETTING_PUBLISHER_ID");
    ASSERT_TRUE(session) << error;
    EXPECT_EQ(session->settings().store_host, "cli.example");
    EXPECT_EQ(session->settings().publisher_id, "Env+Publisher");
    // Game code reads the same values through the settings service.
    auto* game = session->engine().system<kits::GameSettings>();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->store_host, "cli.example");
    EXPECT_EQ(game->publisher_id, "Env+Publisher");
    // These settings were not overridden, so they are compared with the session's own values and
    // the test need not repeat the shipped ones.
    EXPECT_EQ(game->privacy_link, session->settings().privacy_link);
    EXPECT_EQ(game->cross_promotion_server, session->settings().cross_promotion_server);
    EXPECT_EQ(game->product_name, session->settings().product_name);
    EXPECT_EQ(game->application_id, session->settings().application_id);
    for (auto& line : session->engine().log().lines())
        EXPECT_EQ(line.text.find(session->settings().ironsource_app_key), std::string::npos)
            << "a secret reached the log";
}

}  // namespace
