#pragma once
// Puts a standard banner on screen while its scene object lives: loads when it first becomes active,
// disposes when it is destroyed.
#include "game/ads/fb_banner.h"
#include "platform/engine/component.h"
#include "platform/engine/component_type.h"

namespace game {

class fbbanner_gameobjectscript : public eng::Component {
public:
    FB_Banner banner;

    void on_first_active() override { banner.loadBanner(&object()); }
    void on_destroyed() override { banner.tryToDispose(); }

    static void describe(eng::TypeBuilder<fbbanner_gameobjectscript>& t) {
        t.name("fbbanner_gameobjectscript");
        t.state("banner", &fbbanner_gameobjectscript::banner);
    }
};

}  // namespace game
