#pragma once
// The Facebook Audience Network kit as the game calls it: interstitials, standard banner views and
// square native banners, each an object that is registered with a scene object, given callbacks and
// asked to load. Callbacks run on the kit's own thread. Dropping a handle does not dispose the ad.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/ui.h"

namespace eng {
class Object;
}

namespace kits {

using AdCallback = std::function<void()>;
using AdErrorCallback = std::function<void(std::string error)>;

class AudienceInterstitial {
public:
    virtual ~AudienceInterstitial() = default;
    virtual void register_with(eng::Object& object) = 0;
    virtual void set_on_loaded(AdCallback callback) = 0;
    virtual void set_on_failed(AdErrorCallback callback) = 0;
    virtual void load() = 0;
    virtual void show() = 0;
};

enum class BannerSize { Height50 };
enum class BannerPosition { Top };

class AudienceBannerView {
public:
    virtual ~AudienceBannerView() = default;
    virtual void register_with(eng::Object& object) = 0;
    virtual void set_on_loaded(AdCallback callback) = 0;
    virtual void set_on_failed(AdErrorCallback callback) = 0;
    virtual void set_on_impression(AdCallback callback) = 0;
    virtual void set_on_click(AdCallback callback) = 0;
    virtual void load() = 0;
    virtual void show(BannerPosition position) = 0;
    // False when the kit could not dispose it (already gone, say).
    virtual bool dispose() = 0;
    // Not yet disposed.
    virtual bool exists() const = 0;
};

class AudienceNativeBanner {
public:
    virtual ~AudienceNativeBanner() = default;
    virtual void register_with(eng::Object& object) = 0;
    virtual void set_on_loaded(AdCallback callback) = 0;
    virtual void set_on_media_downloaded(AdCallback callback) = 0;
    virtual void set_on_failed(AdErrorCallback callback) = 0;
    virtual void set_on_impression(AdCallback callback) = 0;
    virtual void set_on_click(AdCallback callback) = 0;
    virtual void load() = 0;
    // The screen areas that open the ad when touched.
    virtual void register_for_interaction(eng::ScreenRect icon, eng::ScreenRect call_to_action) = 0;
    // The parts of a loaded ad; empty before it has loaded.
    virtual std::string advertiser_name() const = 0;
    virtual std::string sponsored_label() const = 0;
    virtual std::string call_to_action() const = 0;
    virtual bool dispose() = 0;
    virtual bool exists() const = 0;
};

class AudienceNetworkKit {
public:
    virtual ~AudienceNetworkKit() = default;
    virtual std::unique_ptr<AudienceInterstitial> create_interstitial(std::string_view placement) = 0;
    virtual std::unique_ptr<AudienceBannerView> create_banner_view(std::string_view placement, BannerSize size) = 0;
    virtual std::unique_ptr<AudienceNativeBanner> create_native_banner(std::string_view placement) = 0;
};

// The network's ad-choices mark, placed on a native banner panel in the scene and bound to the ad it
// belongs to.
class AdChoicesView : public eng::Component {
public:
    eng::ScreenRect rect;

    void bind(const AudienceNativeBanner& ad);
    // The advertiser of the bound ad, or empty while unbound.
    const std::string& bound_advertiser() const { return bound_advertiser_; }

    static void describe(eng::TypeBuilder<AdChoicesView>& t);

private:
    std::string bound_advertiser_;
};

}  // namespace kits
