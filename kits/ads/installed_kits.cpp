// The process's installed ad kits and Android bridge.
#include "platform/ad_kits.h"
#include "platform/android_bridge.h"

namespace kits {

namespace {
AdKits g_kits;
AndroidBridge* g_bridge = nullptr;
}  // namespace

const AdKits& ad_kits() { return g_kits; }
void install_ad_kits(const AdKits& kits) { g_kits = kits; }

AndroidBridge* android_bridge() { return g_bridge; }
void install_android_bridge(AndroidBridge* bridge) { g_bridge = bridge; }

}  // namespace kits
