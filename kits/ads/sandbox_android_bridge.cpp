/*
 * Plays the Java side of the bridge without a Java runtime. Every entry point records the call
 * first, then checks class, member and arguments in turn, and either acts or goes through
 * refuse(). Custom ads are passed to the shared core, while intents live in a map keyed by object
 * handle. A share runs from new_object through call() for the action, type and extras, then
 * optionally createChooser, and ends with startActivity on the activity, which notes the handle it
 * was given.
 */
#include "kits/ads/sandbox_android_bridge.h"

#include "platform/engine/engine.h"

namespace kits {

namespace {
// Handle 0 stands for a Java null, so an object with handle 100 is written "object#100" and an
// empty one "null".
std::string describe(const JavaArg& a) {
    if (const auto* o = std::get_if<JavaObject>(&a)) return o->handle ? "object#" + std::to_string(o->handle) : "null";
    return std::get<std::string>(a);
}
}  // namespace

// Returns false so that methods with a bool result can return the refusal directly; those with an
// object or string result call it and then return an empty value. Without an engine there is no
// log to write to, and the refusal is silent.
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
    // Both argument tests check the index first, so a short argument list gives false instead of
    // reading past its end.
    auto arg_is_activity = [&](std::size_t i) {
        const auto* o = i < args.size() ? std::get_if<JavaObject>(&args[i]) : nullptr;
        return o && *o == activity;
    };
    auto arg_is_text = [&](std::size_t i) { return i < args.size() && std::holds_alternative<std::string>(args[i]); };
    const std::string where = std::string(class_name) + "." + std::string(method);

    if (method == "LoadAds") {
        if (args.size() != 1 || !arg_is_activity(0)) return refuse(where + " takes the current activity");
        // The success answer comes from the kit thread, which is why the flag is atomic. It
        // captures this, so the bridge must outlive a pending answer. There is no failure
        // callback: a failed load leaves the flag as it was.
        core_->answer_load(SandboxNetwork::CustomAds, [this] { custom_ad_loaded_ = true; }, nullptr);
        return true;
    }
    if (method == "Call") {
        if (args.size() != 2 || !arg_is_activity(0) || !arg_is_text(1))
            return refuse(where + " takes the current activity and a string");
        // The exchange uses up the loaded ad, so one load pays for one show. It stands after the
        // text comparison so that another string does not consume the load. The call still
        // succeeds when the string differs or no ad is loaded, because the Java method itself
        // exists.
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

namespace {
// Gives the object calls one shape in the record, for example
// "android.call_static_object(android.content.Intent, createChooser, object#100, Share)".
std::string describe_call(std::string what, std::string_view a, std::string_view b, const std::vector<JavaArg>& args) {
    what += "(" + std::string(a) + ", " + std::string(b);
    for (const auto& x : args) what += ", " + describe(x);
    return what + ")";
}
bool is_text(const std::vector<JavaArg>& args, std::size_t i) {
    return i < args.size() && std::holds_alternative<std::string>(args[i]);
}
}  // namespace

const SandboxAndroidBridge::Intent* SandboxAndroidBridge::intent(JavaObject object) const {
    auto it = intents_.find(object.handle);
    return it == intents_.end() ? nullptr : &it->second;
}

// Gives nullptr for a string, a null object or an unknown handle, so one test covers every wrong
// argument. The activity also fails it: its handle is 1, while intents are numbered from 100.
SandboxAndroidBridge::Intent* SandboxAndroidBridge::intent_of(const JavaArg& arg) {
    const auto* o = std::get_if<JavaObject>(&arg);
    auto it = o ? intents_.find(o->handle) : intents_.end();
    return it == intents_.end() ? nullptr : &it->second;
}

// Handles count up from 100 and are not reused, and no intent is erased, so a handle stays usable
// for as long as the bridge lives.
JavaObject SandboxAndroidBridge::make_intent(Intent intent) {
    const JavaObject o{next_object_++};
    intents_[o.handle] = std::move(intent);
    return o;
}

std::string SandboxAndroidBridge::static_string_field(std::string_view class_name, std::string_view field) {
    core_->record("android.static_string_field(" + std::string(class_name) + ", " + std::string(field) + ")");
    if (class_name != intent_class) {
        refuse("no class \"" + std::string(class_name) + "\"");
        return {};
    }
    // The returned text is the constant's value, not its name: callers pass it on to setAction or
    // putExtra, and it is what the stored intent then contains.
    if (field == "ACTION_SEND") return std::string(action_send);
    if (field == "EXTRA_TEXT") return std::string(extra_text);
    refuse("class \"" + std::string(class_name) + "\" has no static field \"" + std::string(field) + "\"");
    return {};
}

JavaObject SandboxAndroidBridge::call_static_object(std::string_view class_name, std::string_view method,
                                                    const std::vector<JavaArg>& args) {
    core_->record(describe_call("android.call_static_object", class_name, method, args));
    if (class_name != intent_class) {
        refuse("no class \"" + std::string(class_name) + "\"");
        return {};
    }
    if (method != "createChooser") {
        refuse("class \"" + std::string(class_name) + "\" has no static method \"" + std::string(method) + "\"");
        return {};
    }
    // The count is tested first, which keeps the indexing after it within range.
    if (args.size() != 2 || !intent_of(args[0]) || !is_text(args, 1)) {
        refuse(std::string(class_name) + ".createChooser takes an intent and a title");
        return {};
    }
    // A chooser is stored as an intent of its own that refers to the offered one by handle. To
    // read the shared text from a started chooser, follow target to the inner intent and look in
    // its extras.
    Intent chooser;
    chooser.action = action_chooser;
    chooser.chooser_title = std::get<std::string>(args[1]);
    chooser.target = std::get<JavaObject>(args[0]);
    return make_intent(std::move(chooser));
}

JavaObject SandboxAndroidBridge::new_object(std::string_view class_name, const std::vector<JavaArg>& args) {
    // A constructor has no method name, so a fixed marker fills that place in the recorded line.
    core_->record(describe_call("android.new_object", class_name, "<init>", args));
    if (class_name != intent_class) {
        refuse("no class \"" + std::string(class_name) + "\"");
        return {};
    }
    if (!args.empty()) {
        refuse("the sandbox's " + std::string(class_name) + " has only its constructor without arguments");
        return {};
    }
    return make_intent({});
}

bool SandboxAndroidBridge::call(JavaObject target, std::string_view method, const std::vector<JavaArg>& args) {
    core_->record(describe_call("android.call", describe(target), method, args));
    // The activity is handled before the map lookup because it has no entry there and would be
    // refused as an unknown object.
    if (target == activity) {
        if (method != "startActivity") return refuse("the activity has no method \"" + std::string(method) + "\"");
        if (args.size() != 1 || !intent_of(args[0])) return refuse("startActivity takes an intent");
        // Keeps the handle, not a copy, so changes made to the intent after the start show up when
        // it is looked up later.
        started_.push_back(std::get<JavaObject>(args[0]));
        return true;
    }
    // The const lookup runs first because indexing the map with an unknown handle would insert an
    // empty intent under it.
    Intent* i = intent(target) ? &intents_[target.handle] : nullptr;
    if (!i) return refuse("no object " + describe(target));
    if (method == "setAction" && args.size() == 1 && is_text(args, 0)) {
        i->action = std::get<std::string>(args[0]);
        return true;
    }
    if (method == "setType" && args.size() == 1 && is_text(args, 0)) {
        i->type = std::get<std::string>(args[0]);
        return true;
    }
    // Extras are appended, so the same name put twice leaves two entries, whereas setAction and
    // setType overwrite the earlier value.
    if (method == "putExtra" && args.size() == 2 && is_text(args, 0) && is_text(args, 1)) {
        i->extras.emplace_back(std::get<std::string>(args[0]), std::get<std::string>(args[1]));
        return true;
    }
    // Reached both for an unknown method and for a known one with the wrong number or kind of
    // arguments.
    return refuse("an intent has no method \"" + std::string(method) + "\" taking these arguments");
}

}  // namespace kits
