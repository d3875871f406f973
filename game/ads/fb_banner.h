#pragma once
// The standard Audience Network banner strip: loads one banner view registered with a scene object,
// shows it at the top of the screen once it has loaded, and disposes it on request. A plain object,
// driven by fbbanner_gameobjectscript.
#include <cstdint>
#include <memory>

#include "platform/ads_audience_network.h"
#include "platform/engine/ref.h"

namespace eng {
class Object;
}

namespace game {

class FB_Banner : public eng::Referenceable {
public:
    std::unique_ptr<kits::AudienceBannerView> adView;
    // The current banner has loaded and been shown; never reset.
    bool showingad = false;

    // Replaces the current banner (disposing it if it was shown) with a new one that starts loading.
    void loadBanner(eng::Object* gameobject);
    // Disposes a shown banner; a kit's refusal is ignored.
    void tryToDispose();
    void HideBanner() {}

private:
    // Answers from a replaced view are ignored.
    static inline std::uint64_t views_made_ = 0;
    std::uint64_t current_view_ = 0;
};

}  // namespace game
