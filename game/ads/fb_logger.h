#pragma once
// The social links: rate the game, see more of it, read the privacy policy, and share it through the
// Android share sheet. Code reaches the one shared instance through Instance(); buttons call the same
// operations on an FbLogger placed beside them in the scene.
#include "game/ads/process_state.h"
#include "platform/engine/component.h"
#include "platform/engine/component_type.h"

namespace game {

class FbLogger : public eng::Component {
public:
    // The shared instance, created on demand.
    static inline ProcessLocal<FbLogger> local;
    static FbLogger& Instance();

    // Opens this game's details page on the app store.
    void RateUS();
    // The same page as RateUS().
    void MoreApps();
    // Opens the privacy policy in the system browser.
    void PrivacyPolicy();
    // Opens the Android share sheet with "Check out <product>? " and the store link; nothing in the editor.
    void ShareAapp();

    static void describe(eng::TypeBuilder<FbLogger>& t) {
        t.name("FbLogger");
        t.runtime("local", &FbLogger::local);
        t.op("RateUS", &FbLogger::RateUS).op("MoreApps", &FbLogger::MoreApps);
        t.op("PrivacyPolicy", &FbLogger::PrivacyPolicy).op("ShareAapp", &FbLogger::ShareAapp);
    }
};

}  // namespace game
