#pragma once
// The one door through which screens ask for ads. Every request finds the active object named
// "Main Camera" and sends it an operation by name (its LoadsAds receives the interstitial ones); no
// state, no answer. The instance operations exist so scene buttons can be bound to them.
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/value.h"

namespace game {

class Monotization : public eng::Component {
public:
    static void LoadAds();
    static void ShowAds(bool lvlEnd);
    // Banner requests: nothing in the game receives them (the banner components load by themselves).
    static void LoadAds_Banner();
    static void ShowAds_Banner(bool lvlEnd);
    static void Hide_Banner(bool lvlEnd);
    static void LoadAds_BigBanner();
    static void ShowAds_BigBanner(bool lvlEnd);
    static void Hide_BigBanner(bool lvlEnd);

    void _LoadAds();
    void _ShowAds();
    // Test buttons: any is matched exactly ("loadFb", "loadAir", "loadChart", "loadStart"; "showFb",
    // "showAir", "showChart", "showStart"); anything else sends nothing.
    void LoadAdButtons(const std::string& any);
    void ShowAdButton(const std::string& any);

    static void describe(eng::TypeBuilder<Monotization>& t);

private:
    static void send(std::string_view operation, const eng::Value& value = {});
};

}  // namespace game
