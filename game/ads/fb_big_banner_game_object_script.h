#pragma once
// Loads a square native banner on a controller of its own, attached to nothing, when it first
// becomes active, and disposes it when destroyed. With no panel, a loaded ad shows nothing.
#include "game/ads/fb_banner_sq.h"
#include "platform/engine/component.h"
#include "platform/engine/component_type.h"

namespace game {

class Fb_BigBanner_gameObjectScript : public eng::Component {
public:
    FB_Banner_Sq banner;

    void on_first_active() override { banner.loadBanner(&object()); }
    void on_destroyed() override { banner.tryToDispose(); }

    static void describe(eng::TypeBuilder<Fb_BigBanner_gameObjectScript>& t) {
        t.name("Fb_BigBanner_gameObjectScript");
        t.state("banner", &Fb_BigBanner_gameObjectScript::banner);
    }
};

}  // namespace game
