#pragma once
// How each sandbox network behaves: whether and when a load request is answered, how a failure reads,
// and how a rewarded video ends. Set per network, at start or at any time (it applies to the requests
// made from then on).
#include <string>
#include <string_view>

#include "platform/ads_chartboost.h"
#include "platform/ads_vendor_service.h"

namespace kits {

enum class SandboxNetwork { Chartboost, AudienceNetwork, AppLovin, IronSource, VendorAds, CustomAds };
constexpr int sandbox_network_count = 6;

// Short name used in the call record and on the test advertisement.
std::string_view sandbox_network_name(SandboxNetwork n);

enum class FillMode {
    FillsAfter,  // the load succeeds fill_seconds after the request
    NeverFills,  // no answer ever comes
    Fails,       // the load fails fill_seconds after the request
};

struct SandboxBehaviour {
    FillMode fill = FillMode::FillsAfter;
    double fill_seconds = 1.0;
    std::string error = "No fill";                               // message of a failed load
    ChartboostError chartboost_error = ChartboostError::NoAdFound;  // kind of a failed Chartboost load
    ShowResult rewarded = ShowResult::Finished;                  // how a rewarded video ends, if not closed early
};

struct SandboxSettings {
    // The Java classes the sandbox bridge answers for; the game's build settings name the same ones.
    std::string activity_class = "com.studio.sandbox.PlayerActivity";
    std::string custom_ads_class = "com.studio.sandbox.CustomAds";
    // Real seconds a shown advertisement stays up before it closes by itself.
    float ad_seconds = 3;
    // Every frame waits for the answers that are due, so headless runs are repeatable; off, answers
    // arrive whenever the thread gets to them.
    bool lockstep = true;
};

}  // namespace kits
