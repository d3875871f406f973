#pragma once
// The sandbox Android bridge: it knows the activity class (its static field "currentActivity") and
// the makers' custom-ads bridge class with its static methods "LoadAds" (fetch an interstitial, as
// the custom network's behaviour says), "Call" with "q" (show it, or nothing when none is loaded)
// and "LogEvent" (recorded); and, for the share sheet, the intent class "android.content.Intent" (its
// constructor, static fields "ACTION_SEND" and "EXTRA_TEXT", methods "setAction", "putExtra", "setType"
// and static "createChooser") and the activity's "startActivity", each recorded so a test can read what
// would have been shared. Anything else is refused with a log line, as a missing Java class or method
// would be.
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kits/ads/sandbox_core.h"
#include "platform/android_bridge.h"

namespace kits {

class SandboxAndroidBridge final : public AndroidBridge {
public:
    static constexpr JavaObject activity{1};

    static constexpr std::string_view intent_class = "android.content.Intent";
    static constexpr std::string_view action_send = "android.intent.action.SEND";
    static constexpr std::string_view action_chooser = "android.intent.action.CHOOSER";
    static constexpr std::string_view extra_text = "android.intent.extra.TEXT";

    // An intent as the system would receive it.
    struct Intent {
        std::string action;
        std::vector<std::pair<std::string, std::string>> extras;  // putExtra(name, text), in order
        std::string type;
        std::string chooser_title;  // a chooser's title
        JavaObject target;          // the intent a chooser offers
    };

    explicit SandboxAndroidBridge(std::shared_ptr<SandboxCore> core) : core_(std::move(core)) {}

    JavaObject static_object_field(std::string_view class_name, std::string_view field) override;
    bool call_static(std::string_view class_name, std::string_view method, const std::vector<JavaArg>& args) override;
    std::string static_string_field(std::string_view class_name, std::string_view field) override;
    JavaObject call_static_object(std::string_view class_name, std::string_view method,
                                  const std::vector<JavaArg>& args) override;
    JavaObject new_object(std::string_view class_name, const std::vector<JavaArg>& args) override;
    bool call(JavaObject target, std::string_view method, const std::vector<JavaArg>& args) override;

    // Event names received through "LogEvent", in order.
    std::vector<std::string> logged_events() const;
    // The intent behind an object, or nullptr when it is not one.
    const Intent* intent(JavaObject object) const;
    // What the activity was asked to start, in order.
    std::vector<JavaObject> started_activities() const { return started_; }

private:
    bool refuse(const std::string& why);
    JavaObject make_intent(Intent intent);
    Intent* intent_of(const JavaArg& arg);
    std::map<std::uint64_t, Intent> intents_;  // main thread only
    std::uint64_t next_object_ = 100;
    std::vector<JavaObject> started_;
    std::shared_ptr<SandboxCore> core_;
    std::atomic<bool> custom_ad_loaded_{false};
    std::vector<std::string> events_;  // main thread only
};

}  // namespace kits
