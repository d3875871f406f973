#pragma once
// The build settings: one JSON file read at start-up, <assets>/settings.json, holding the scene build
// list and the values the build decides (store links, ad placements and keys, cross-promotion server,
// Android bridge classes). Any value can be overridden for a run, in this order of precedence:
//   command line  --set store_host=example.test   (game --help lists the keys)
//   environment   SHOOTER_SETTING_STORE_HOST=example.test
//   the file
// The list "scenes" is overridden as names separated by commas. Secret values (application keys) are
// never written to the log or to messages.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/game_settings.h"

namespace app {

struct BuildSettings {
    std::string product_name = "Mission Shooter";
    std::string application_id = "com.studio.missionshooter";
    std::vector<std::string> scenes;  // the build list, position 0 first

    std::string store_host = "play.google.com";  // app store links: https://<host>/store/apps/...
    std::string publisher_id;                    // the publisher's developer name on the store
    std::string privacy_link;                    // https address of the privacy policy
    std::string cross_promotion_server;          // http(s)://host[:port] serving /scrape/data; empty: none

    // Audience Network placements: "<15 digits>_<15 digits>", the first number the same in all three.
    std::string facebook_banner_placement;
    std::string facebook_banner_medium_placement;
    std::string facebook_interstitial_placement;
    std::string ironsource_app_key;  // 8 lowercase hexadecimal characters; secret

    std::string custom_ads_bridge_class;  // fully qualified Java class of the custom-ads bridge
    std::string activity_class;           // the Java class whose static "currentActivity" is read
};

using SettingOverrides = std::vector<std::pair<std::string, std::string>>;

// Reads and checks the settings file; on failure returns nothing and sets error to say what is wrong where.
std::optional<BuildSettings> read_build_settings(const std::string& path, std::string& error);

// Applies key=value overrides, all or none: on an unknown key or a value of the wrong form returns false,
// changes nothing and sets error.
bool apply_overrides(BuildSettings& settings, const SettingOverrides& overrides, std::string& error);

// The SHOOTER_SETTING_<KEY> variables of an environment block ("NAME=value" strings, null-terminated).
SettingOverrides overrides_from_environment(const char* const* environment);

// Every key with its value, one per line, secrets shown only as set or not.
std::string describe(const BuildSettings& settings);

// The part of the settings game code reads, as the engine service it finds them through.
std::unique_ptr<kits::GameSettings> game_settings(const BuildSettings& settings);

// The keys that can be set, for the usage text.
std::vector<std::string> setting_keys();

}  // namespace app
