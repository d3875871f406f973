#pragma once
// The sandbox Android bridge: it knows the activity class (its static field "currentActivity") and
// the makers' custom-ads bridge class with its static methods "LoadAds" (fetch an interstitial, as
// the custom network's behaviour says), "Call" with "q" (show it, or nothing when none is loaded)
// and "LogEvent" (recorded). Anything else is refused with a log line, as a missing Java class or
// method would be.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "kits/ads/sandbox_core.h"
#include "platform/android_bridge.h"

namespace kits {

class SandboxAndroidBridge final : public AndroidBridge {
public:
    static constexpr JavaObject activity{1};

    explicit SandboxAndroidBridge(std::shared_ptr<SandboxCore> core) : core_(std::move(core)) {}

    JavaObject static_object_field(std::string_view class_name, std::string_view field) override;
    bool call_static(std::string_view class_name, std::string_view method, const std::vector<JavaArg>& args) override;

    // Event names received through "LogEvent", in order.
    std::vector<std::string> logged_events() const;

private:
    bool refuse(const std::string& why);
    std::shared_ptr<SandboxCore> core_;
    std::atomic<bool> custom_ad_loaded_{false};
    std::vector<std::string> events_;  // main thread only
};

}  // namespace kits
