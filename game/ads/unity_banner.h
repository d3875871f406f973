#pragma once
// A banner provider for the engine vendor's ad service that never got further than asking whether its
// placement is ready: it shows nothing.
#include <string>

#include "game/ads/ibanner.h"

namespace eng {
class Object;
}

namespace game {

class Unity_Banner : public Ibanner {
public:
    std::string bannerPlacement = "banner";

    // Not supported: logged as an error, nothing happens.
    void loadBanner() override;
    void loadBanner(eng::Object*) {}
    // Asks hasBanner() and drops the answer.
    void ShowBanner() override { hasBanner(); }
    bool hasBanner() override;
    void HideBanner() override {}
};

}  // namespace game
