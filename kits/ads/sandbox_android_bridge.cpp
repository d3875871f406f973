#include "kits/ads/sandbox_android_bridge.h"

#include "platform/engine/engine.h"

namespace kits {

namespace {
std::string describe(const JavaArg& a) {
    if (const auto* o = std::get_if<JavaObject>(&a)) return o->handle ? "object#" + std::to_string(o->handle) : "null";
    return std::get<std::string>(a);
}
}  // namespace

bool SandboxAndroidBridge::refuse(const std::string& why) {
    if (eng::Engine* e = core_->engine()) e->log().error("Android bridge: " + why);
    return false;
}

JavaObject SandboxAndroidBridge::static_object_field(std::string_view class_name, std::string_view field) {
    core_->record("android.static_object_field(" + std::string(class_name) + ", " + std::string(field) + ")");
    if (class_name != core_->settings().activity_class) {
        refuse("no class \"" + std::string(class_name) + "\"");
        return {};
    }
    if (field != "currentActivity") {
        refuse("class \"" + std::string(class_name) + "\" has no static field \"" + std::string(field) + "\"");
        return {};
    }
    return activity;
}

bool SandboxAndroidBridge::call_static(std::string_view class_name, std::string_view method,
                                       const std::vector<JavaArg>& args) {
    std::string call = "android.call_static(" + std::string(class_name) + ", " + std::string(method);
    for (const auto& a : args) call += ", " + describe(a);
    core_->record(call + ")");

    if (class_name != core_->settings().custom_ads_class) return refuse("no class \"" + std::string(class_name) + "\"");
    auto arg_is_activity = [&](std::size_t i) {
        const auto* o = i < args.size() ? std::get_if<JavaObject>(&args[i]) : nullptr;
        return o && *o == activity;
    };
    auto arg_is_text = [&](std::size_t i) { return i < args.size() && std::holds_alternative<std::string>(args[i]); };
    const std::string where = std::string(class_name) + "." + std::string(method);

    if (method == "LoadAds") {
        if (args.size() != 1 || !arg_is_activity(0)) return refuse(where + " takes the current activity");
        core_->answer_load(SandboxNetwork::CustomAds, [this] { custom_ad_loaded_ = true; }, nullptr);
        return true;
    }
    if (method == "Call") {
        if (args.size() != 2 || !arg_is_activity(0) || !arg_is_text(1))
            return refuse(where + " takes the current activity and a string");
        if (std::get<std::string>(args[1]) == "q" && custom_ad_loaded_.exchange(false))
            core_->show_ad(SandboxNetwork::CustomAds, nullptr);
        return true;
    }
    if (method == "LogEvent") {
        if (args.size() != 2 || !arg_is_activity(0) || !arg_is_text(1))
            return refuse(where + " takes the current activity and an event name");
        events_.push_back(std::get<std::string>(args[1]));
        return true;
    }
    return refuse("class \"" + std::string(class_name) + "\" has no static method \"" + std::string(method) + "\"");
}

std::vector<std::string> SandboxAndroidBridge::logged_events() const { return events_; }

}  // namespace kits
