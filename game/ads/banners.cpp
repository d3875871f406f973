/*
 * Requests Audience Network banners from the ad kit and ties the kit's answers to the banner that
 * asked. FB_Banner drives a plain strip, while FB_Banner_Sq writes the parts of a native ad into
 * scene widgets. Both number their requests, and a handler that acts runs on the main thread and
 * first checks that its number is still the current one. showingad is set once an ad has loaded,
 * and the dispose and destroy steps do nothing before that. Unity_Banner only reports whether its
 * placement is ready.
 */
#include "game/ads/banners.h"

#include "game/ads/ads_config.h"
#include "game/ads/main_thread.h"
#include "platform/ad_kits.h"
#include "platform/engine/engine.h"

namespace game {

// --- FB_Banner

void FB_Banner::loadBanner(eng::Object* gameobject) {
    if (adView && adView->exists()) tryToDispose();
    kits::AudienceNetworkKit* kit = kits::ad_kits().audience_network;
    if (!kit) return;
    adView = kit->create_banner_view(AdsConfig::FacebookAdID_Banner, kits::BannerSize::Height50);
    // The counter is shared by all instances and the number is captured by value. If view 1 is
    // replaced by view 2, a late answer for view 1 compares 2 with 1 and is dropped.
    const std::uint64_t number = current_view_ = ++views_made_;
    if (gameobject) adView->register_with(*gameobject);

    // Each callback comes on the kit's thread and runs on the main thread for the current view only.
    eng::Ref<FB_Banner> self(this);
    // Every handler asks this when it runs, not when it is set, because the banner or its view may
    // have changed in between.
    auto current = [self, number]() -> FB_Banner* {
        FB_Banner* b = self.get();
        return b && b->current_view_ == number && b->adView ? b : nullptr;
    };
    // The engine is looked up at the moment of logging, since the handler runs later than this
    // call. With no engine the line is dropped.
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
    // Loading starts only after all handlers are set, so no answer can come before there is
    // something to receive it.
    adView->load();
}

void FB_Banner::tryToDispose() {
    if (showingad && adView) adView->dispose();
}

// --- FB_Banner_Sq

namespace {
// The screen area of a widget on object, or an empty one.
eng::ScreenRect area_of(const eng::Object* object) {
    // The first widget found wins, so an object with both an Image and a Button gives the
    // rectangle of its Image.
    if (!object) return {};
    if (auto* image = object->get_component<eng::Image>()) return image->rect;
    if (auto* button = object->get_component<eng::Button>()) return button->rect;
    if (auto* text = object->get_component<eng::Text>()) return text->rect;
    return {};
}
}  // namespace

void FB_Banner_Sq::describe(eng::TypeBuilder<FB_Banner_Sq>& t) {
    t.name("FB_Banner_Sq");
    t.field("advertiserName", &FB_Banner_Sq::advertiserName);
    t.field("sponsored", &FB_Banner_Sq::sponsored);
    t.field("status", &FB_Banner_Sq::status);
    t.field("iconImage", &FB_Banner_Sq::iconImage);
    t.field("callToActionButton", &FB_Banner_Sq::callToActionButton);
    t.field("adChoices", &FB_Banner_Sq::adChoices);
    t.runtime("nativeBannerAd", &FB_Banner_Sq::nativeBannerAd);
    t.runtime("showingad", &FB_Banner_Sq::showingad);
    t.state("panel", &FB_Banner_Sq::panel_);
    t.state("current_ad", &FB_Banner_Sq::current_ad_);
}

void FB_Banner_Sq::on_created() {
    // loaded() takes an empty panel_ for an unattached banner and fills in nothing, so it must be
    // set before the load starts.
    panel_ = &object();
    object().set_active(false);
    loadBanner(&object());
}

void FB_Banner_Sq::loadBanner(eng::Object* gameobject) {
    if (nativeBannerAd) nativeBannerAd->dispose();
    kits::AudienceNetworkKit* kit = kits::ad_kits().audience_network;
    if (!kit) return;
    nativeBannerAd = kit->create_native_banner(AdsConfig::FacebookAdID_Banner_medium);
    const std::uint64_t number = current_ad_ = ++ads_made_;
    if (gameobject) nativeBannerAd->register_with(*gameobject);
    eng::Ref<FB_Banner_Sq> self(this);
    nativeBannerAd->set_on_loaded(on_main_thread(std::function<void()>([self, number] {
        if (FB_Banner_Sq* s = self.get(); s && s->current_ad_ == number && s->nativeBannerAd) s->loaded();
    })));
    // The other events get empty handlers. A failed load therefore changes neither the panel nor
    // showingad, and is not logged here.
    nativeBannerAd->set_on_media_downloaded([] {});
    nativeBannerAd->set_on_failed([](std::string) {});
    nativeBannerAd->set_on_impression([] {});
    nativeBannerAd->set_on_click([] {});
    nativeBannerAd->load();
}

// Called only from the guarded load handler, which has made sure that nativeBannerAd is set; the
// code below relies on that.
void FB_Banner_Sq::loaded() {
    eng::Object* panel = panel_.get();
    if (!panel) {  // unattached: nothing to show or fill in
        showingad = true;
        return;
    }
    panel->set_active(true);
    eng::Button* cta = callToActionButton.get();
    // The icon and the button are optional: a missing one is registered with an empty rectangle.
    nativeBannerAd->register_for_interaction(area_of(iconImage.get()), cta ? cta->rect : eng::ScreenRect{});
    if (auto* choices = adChoices.get()) choices->bind(*nativeBannerAd);
    showingad = true;
    if (auto* t = advertiserName.get()) t->text = nativeBannerAd->advertiser_name();
    if (auto* t = sponsored.get()) t->text = nativeBannerAd->sponsored_label();
    // The label is a Text below the button's object, not a part of the button itself.
    if (cta)
        if (auto* t = cta->object().get_component_in_children<eng::Text>()) t->text = nativeBannerAd->call_to_action();
}

void FB_Banner_Sq::tryToDispose() {
    if (showingad && nativeBannerAd) nativeBannerAd->dispose();
}

// Serves a banner attached to a scene object. One held inside a BannerScript is disposed through
// tryToDispose when the script is destroyed.
void FB_Banner_Sq::on_destroyed() {
    if (!showingad) return;
    if (nativeBannerAd && nativeBannerAd->exists()) nativeBannerAd->dispose();
    engine().log().info("NativeAdTest was destroyed!");
}

// --- Unity_Banner

void Unity_Banner::loadBanner() {
    if (eng::Engine* e = eng::Engine::current()) e->log().error("Unity_Banner.loadBanner() is not implemented");
}

bool Unity_Banner::hasBanner() {
    // False means either that there is no vendor kit or that the placement is not ready; the
    // caller cannot tell which.
    kits::VendorAdsKit* service = kits::ad_kits().vendor_ads;
    return service && service->is_ready(bannerPlacement);
}

}  // namespace game
