#pragma once
// The wrapper of the makers' custom-ads bridge class: each operation is one static call on it through
// the Android bridge, with the current activity first. Holds nothing; off Android it does nothing.
#include <string>
#include <vector>

#include "platform/android_bridge.h"
#include "platform/engine/field_codec.h"

namespace game {

class crosspromo {
public:
    // "LoadAds": starts fetching a custom interstitial.
    void LoadAdsInters();
    // "Call" with "q": shows it, or nothing when there is none.
    void DisplayAds();
    // "LogEvent": records an analytics event.
    void LogEvent(const std::string& name);

    // A record without fields: the wrapper holds nothing.
    static void describe(eng::RecordBuilder<crosspromo>& r) { r.name("crosspromo"); }

private:
    void call(const char* method, std::vector<kits::JavaArg> more);
};

}  // namespace game
