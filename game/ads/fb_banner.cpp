/*
 * Drives one current banner view through the kit's callbacks: loadBanner creates the view, sets
 * its callbacks and only then starts the load, and the loaded callback puts the banner on screen.
 * Each view gets a number, and a callback whose number is no longer the current one does nothing.
 */
#include "game/ads/fb_banner.h"

#include "game/ads/ads_config.h"
#include "game/ads/main_thread.h"
#include "platform/ad_kits.h"

namespace game {

void FB_Banner::loadBanner(eng::Object* gameobject) {
    if (adView && adView->exists()) tryToDispose();
    kits::AudienceNetworkKit* kit = kits::ad_kits().audience_network;
    if (!kit) return;
    adView = kit->create_banner_view(AdsConfig::FacebookAdID_Banner, kits::BannerSize::Height50);
    // The counter is shared by all FB_Banner objects, so no two views have the same number. If
    // this banner made view 1 and then view 2, a late answer for 1 finds current_view_ at 2 and is
    // dropped.
    const std::uint64_t number = current_view_ = ++views_made_;
    if (gameobject) adView->register_with(*gameobject);

    // Each callback comes on the kit's thread and runs on the main thread for the current view only.
    eng::Ref<FB_Banner> self(this);
    auto current = [self, number]() -> FB_Banner* {
        FB_Banner* b = self.get();
        return b && b->current_view_ == number && b->adView ? b : nullptr;
    };
    auto log = [](const std::string& line) {
        if (eng::Engine* e = eng::Engine::current()) e->log().info(line);
    };
    adView->set_on_loaded(on_main_thread(std::function<void()>([current] {
        if (FB_Banner* b = current()) {
            b->adView->show(kits::BannerPosition::Top);
            b->showingad = true;
        }
    })));
    adView->set_on_failed(on_main_thread(std::function<void(std::string)>([current](const std::string& error) {
        if (!current()) return;
        if (eng::Engine* e = eng::Engine::current()) e->log().error("Banner failed to load with error: " + error);
    })));
    adView->set_on_impression(on_main_thread(std::function<void()>([current, log] {
        if (current()) log("Banner logged impression.");
    })));
    adView->set_on_click(on_main_thread(std::function<void()>([current, log] {
        if (current()) log("Banner clicked.");
    })));
    // Comes last, so that no answer can arrive before its callback is set.
    adView->load();
}

void FB_Banner::tryToDispose() {
    if (showingad && adView) adView->dispose();
}

}  // namespace game
