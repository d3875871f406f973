#pragma once
// The banners: the standard Audience Network strip, the square native banner on its panel, the two
// scene scripts that put one on screen while their object lives, and the vendor service's banner
// provider that never got further than asking whether its placement is ready.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ads_audience_network.h"
#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/engine/ui.h"

namespace game {

// What a banner provider offers. Only Unity_Banner implements it, and nothing in the game creates one.
class Ibanner {
public:
    virtual ~Ibanner() = default;
    virtual void loadBanner() = 0;
    virtual void ShowBanner() = 0;
    virtual bool hasBanner() = 0;
    virtual void HideBanner() = 0;
};

// The standard Audience Network banner strip: loads one banner view registered with a scene object,
// shows it at the top of the screen once it has loaded, and disposes it on request. A plain object,
// driven by fbbanner_gameobjectscript.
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

    static void describe(eng::RecordBuilder<FB_Banner>& r) {
        r.name("FB_Banner").field("adView", &FB_Banner::adView).field("showingad", &FB_Banner::showingad);
    }

private:
    // Answers from a replaced view are ignored.
    static inline std::uint64_t views_made_ = 0;
    std::uint64_t current_view_ = 0;
};

// The square native banner, on its panel: the panel starts hidden and is shown, filled in with the
// ad's parts, once an ad has loaded. Fb_BigBanner_gameObjectScript also uses one unattached, with no
// panel and no fields; its loaded ad then only counts as shown.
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

// Puts a banner of kind Banner on screen while its scene object lives: loads it when the component
// first becomes active, disposes it when the component is destroyed.
template <class Banner>
class BannerScript : public eng::Component {
public:
    Banner banner;

    void on_first_active() override { banner.loadBanner(&object()); }
    void on_destroyed() override { banner.tryToDispose(); }

protected:
    template <class T>
    static void describe_script(eng::TypeBuilder<T>& t, const char* name) {
        t.name(name);
        t.runtime("banner", static_cast<Banner T::*>(&BannerScript::banner));
    }
};

// The standard strip, on its scene object.
class fbbanner_gameobjectscript : public BannerScript<FB_Banner> {
public:
    static void describe(eng::TypeBuilder<fbbanner_gameobjectscript>& t) {
        describe_script(t, "fbbanner_gameobjectscript");
    }
};

// A square native banner on a controller of its own, attached to nothing: with no panel, a loaded ad
// shows nothing.
class Fb_BigBanner_gameObjectScript : public BannerScript<FB_Banner_Sq> {
public:
    static void describe(eng::TypeBuilder<Fb_BigBanner_gameObjectScript>& t) {
        describe_script(t, "Fb_BigBanner_gameObjectScript");
    }
};

// A banner provider for the engine vendor's ad service that never got further than asking whether its
// placement is ready: it shows nothing.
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
