#pragma once
// The square native banner, on its panel: the panel starts hidden and is shown, filled in with the
// ad's parts, once an ad has loaded. Fb_BigBanner_gameObjectScript also uses one unattached, with no
// panel and no fields; its loaded ad then only counts as shown.
#include <cstdint>
#include <memory>

#include "platform/ads_audience_network.h"
#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/engine/ui.h"

namespace game {

class FB_Banner_Sq : public eng::Component {
public:
    std::unique_ptr<kits::AudienceNativeBanner> nativeBannerAd;
    eng::Ref<eng::Text> advertiserName;
    eng::Ref<eng::Text> sponsored;
    eng::Ref<eng::Text> status;  // not used
    eng::Ref<eng::Object> iconImage;
    eng::Ref<eng::Button> callToActionButton;
    eng::Ref<kits::AdChoicesView> adChoices;
    // The current ad has loaded and its panel has been filled in; never reset.
    bool showingad = false;

    // Disposes the current ad, if any, and starts loading a new one registered with gameobject.
    void loadBanner(eng::Object* gameobject);
    void tryToDispose();

    void on_created() override;
    void on_destroyed() override;

    static void describe(eng::TypeBuilder<FB_Banner_Sq>& t);

private:
    void loaded();

    eng::Ref<eng::Object> panel_;  // own object; empty when unattached
    static inline std::uint64_t ads_made_ = 0;
    std::uint64_t current_ad_ = 0;
};

}  // namespace game
