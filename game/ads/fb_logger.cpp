/*
 * Sends the player out of the game, to a store page, the privacy policy or a share sheet. The
 * store page and privacy links go through the engine's device, while sharing builds an Android
 * intent step by step through the Java bridge. With no current engine, each of these operations
 * does nothing.
 */
#include "game/ads/fb_logger.h"

#include "game/ads/ads_config.h"
#include "game/ads/store_links.h"
#include "platform/android_bridge.h"
#include "platform/engine/engine.h"

namespace game {

namespace {
constexpr const char* intent_class = "android.content.Intent";
}  // namespace

FbLogger& FbLogger::Instance() { return local.get_or_create(); }

void FbLogger::RateUS() {
    if (eng::Engine* e = eng::Engine::current()) open_store_details(e->device().application_id);
}

void FbLogger::MoreApps() { RateUS(); }

void FbLogger::PrivacyPolicy() {
    // The device opens http and https addresses only, and logs anything else.
    if (eng::Engine* e = eng::Engine::current()) e->device().open_url(AdsConfig::privacyLink);
}

void FbLogger::ShareAapp() {
    eng::Engine* e = eng::Engine::current();
    if (!e || e->device().running_in_editor()) return;
    kits::AndroidBridge* bridge = kits::android_bridge();
    if (!bridge) return;
    // The link is built before any Java object, so a refused application identifier ends the share
    // with no half-made intent.
    auto address = store_details_address(e->device().application_id);
    if (!address) return;  // logged

    const kits::JavaObject intent = bridge->new_object(intent_class, {});
    bridge->call(intent, "setAction", {bridge->static_string_field(intent_class, "ACTION_SEND")});
    // For a product named Foo the text is "Check out Foo? ", a line break, then the store link.
    bridge->call(intent, "putExtra",
                 {bridge->static_string_field(intent_class, "EXTRA_TEXT"),
                  "Check out " + e->device().product_name + "? \n" + *address});
    bridge->call(intent, "setType", {std::string("text/plain")});
    const kits::JavaObject activity = bridge->static_object_field(AdsConfig::activityClass, "currentActivity");
    // The chooser wraps the finished intent, so action, text and type must be set before this
    // step.
    const kits::JavaObject chooser = bridge->call_static_object(intent_class, "createChooser", {intent, std::string("Share")});
    // The bridge reports nothing back; a step that fails is logged by it.
    bridge->call(activity, "startActivity", {chooser});
}

}  // namespace game
