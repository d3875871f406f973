/*
 * Checks the ad build settings and, if all of them pass, stores them in the static strings of
 * AdsConfig that the ad code reads. A single table ties each key to its target string, its check
 * and the wording of its error, and configure works through it in two passes: check and stage,
 * then write. The predicates judge form only, not whether a placement or a class exists. The
 * targets start out empty and are shared by the whole program, so configure has to run before a
 * banner is loaded.
 */
#include "game/ads/ads_config.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "platform/engine/log.h"

namespace game {

std::vector<NetworkType> AdsConfig::NetWorks() {
    return {NetworkType::Facebook, NetworkType::UnityAd,    NetworkType::AppLovin,
            NetworkType::Ironsorce, NetworkType::ChartBoost, NetworkType::CustomeAds};
}

namespace {

// The empty test is needed because all_of is true for an empty range. The lambda takes unsigned
// char because isdigit is undefined for negative values.
bool digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// 15 digits, the underscore at index 15 and 15 more digits make 31 characters. The size is tested
// first, so v[15] and substr(16) stay in range.
bool is_placement(std::string_view v) {
    return v.size() == 31 && v[15] == '_' && digits(v.substr(0, 15)) && digits(v.substr(16));
}

bool is_app_key(std::string_view v) {
    return v.size() == 8 &&
           std::all_of(v.begin(), v.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool is_https_address(std::string_view v) {
    constexpr std::string_view scheme = "https://";
    // The scheme is 8 characters long, so the size test must come before v[8] is read. A bare
    // scheme and an empty host (a third slash) both fail.
    if (!v.starts_with(scheme) || v.size() == scheme.size() || v[scheme.size()] == '/') return false;
    return std::none_of(v.begin(), v.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

// Dotted Java identifiers, e.g. "com.maker.ads.Bridge" ('$' for nested classes).
bool is_java_class(std::string_view v) {
    if (v.empty()) return false;
    std::size_t start = 0;
    for (;;) {
        // "a.b" gives the part "a" with end 1, then start 2, the part "b" and end npos, which
        // returns true.
        std::size_t end = v.find('.', start);
        std::string_view part = v.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // An empty part means a leading, doubled or trailing dot. For "a." start becomes 2, the
        // size of the string, where substr is still valid and yields an empty part.
        if (part.empty() || std::isdigit(static_cast<unsigned char>(part[0]))) return false;
        for (unsigned char c : part)
            if (!std::isalnum(c) && c != '_' && c != '$') return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

struct Setting {
    std::string_view key;
    std::string* target;
    // Also marks the kind of setting: the check on shared identifiers picks out the placements by
    // comparing this pointer with is_placement.
    bool (*valid)(std::string_view);
    const char* form;
};

}  // namespace

bool AdsConfig::configure(const std::map<std::string, std::string, std::less<>>& settings, eng::Log& log) {
    const Setting table[] = {
        {facebook_banner_key, &FacebookAdID_Banner, is_placement, "two 15-digit numbers joined by an underscore"},
        {facebook_banner_medium_key, &FacebookAdID_Banner_medium, is_placement,
         "two 15-digit numbers joined by an underscore"},
        {facebook_interstitial_key, &FacebookAdID, is_placement, "two 15-digit numbers joined by an underscore"},
        {ironsource_app_key_key, &IronSource, is_app_key, "8 lowercase hexadecimal characters"},
        {privacy_link_key, &privacyLink, is_https_address, "an https address"},
        {custom_ads_class_key, &customAdsClass, is_java_class, "a fully qualified Java class name"},
        {activity_class_key, &activityClass, is_java_class, "a fully qualified Java class name"},
    };
    bool ok = true;
    // Records the failure without stopping, so one run logs every bad setting.
    auto problem = [&](const std::string& text) {
        log.error("ad settings: " + text);
        ok = false;
    };

    // Validate everything first, so a bad value applies nothing.
    std::map<std::string_view, std::string> staged;
    for (const auto& [key, value] : settings) {
        if (!key.starts_with("ads.")) continue;
        auto it = std::find_if(std::begin(table), std::end(table), [&wanted = key](const Setting& s) { return s.key == wanted; });
        if (it == std::end(table)) {
            problem("unknown key \"" + key + "\"");
            continue;
        }
        // Values are not echoed: one of them is a secret.
        if (!value.empty() && !it->valid(value)) problem("\"" + key + "\" must be " + it->form);
        else staged[it->key] = value;
    }
    // The three placements share the application's identifier (checked on the values they would have).
    std::vector<std::string> app_ids;
    for (const Setting& s : table) {
        if (s.valid != is_placement) continue;
        auto it = staged.find(s.key);
        const std::string& value = it != staged.end() ? it->second : *s.target;
        if (!value.empty()) app_ids.push_back(value.substr(0, 15));
    }
    // If no two neighbours differ, all are equal: A, A, B is caught at the pair A, B. With fewer
    // than two configured placements there is no pair and the check passes.
    if (std::adjacent_find(app_ids.begin(), app_ids.end(), std::not_equal_to<>()) != app_ids.end())
        problem("the Audience Network placements must all start with the same application identifier");
    if (!ok) {
        log.error("ad settings: none applied");
        return false;
    }
    for (const Setting& s : table)
        if (auto it = staged.find(s.key); it != staged.end()) *s.target = it->second;
    return true;
}

}  // namespace game
