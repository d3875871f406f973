#pragma once
// Cross-promotion of the makers' other games: the promoted game as the server describes it, the steps
// both cross-promotion banners take the same way, the small and the big banner, and the start-up hook
// of the makers' own full-screen promotion.
#include <optional>
#include <string>
#include <string_view>

#include "game/ads/crosspromo.h"
#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/field_codec.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/engine/ui.h"

namespace eng {
class Engine;
class Object;
}  // namespace eng

namespace game {

// The promoted game as the cross-promotion server describes it: read from its JSON answer by name.
struct AdModel {
    std::string pakagenname;  // the promoted game's application identifier on the app store
    std::string url;          // address of the promotion picture (big banner only)
    int bit = 0;              // carried, not used

    static void describe(eng::RecordBuilder<AdModel>& r) {
        r.name("AdModel").field("pakagenname", &AdModel::pakagenname).field("url", &AdModel::url).field("bit", &AdModel::bit);
    }
};

// setKids: each direct child, first to last, made active or inactive.
void set_children_active(eng::Object& object, bool status);

// GETs the cross-promotion server's "/scrape/data" and waits for it; a 2xx answer that is one JSON
// object is read into model. A failed request or any other body leaves model empty (logged).
// Awaited inside a banner's routine, so it runs on the banner and ends with it.
eng::Routine fetch_promoted_game(eng::Engine& engine, std::optional<AdModel>& model);

// BannerClick: opens the promoted game's store page when the server named one, and logs the click
// through the custom-ads bridge in every case.
void promoted_game_click(const std::optional<AdModel>& model, std::string_view event);

// The small cross-promotion banner, on its panel: hides the panel's children, fetches the promoted game
// from the cross-promotion server once, and shows the children when it has answered with a JSON
// object. A tap opens the promoted game's store page.
class crosspromobanner : public eng::Component {
public:
    using AdModel = game::AdModel;
    // Empty until the server has answered.
    std::optional<AdModel> model;

    void on_first_active() override;
    // Destroys the banner's own scene object (the panel's close button).
    void close();
    // Opens the promoted game's store page, when there is one, and logs the click either way.
    void BannerClick();

    static void describe(eng::TypeBuilder<crosspromobanner>& t) {
        t.name("crosspromobanner");
        t.runtime("model", &crosspromobanner::model);
        t.op("close", &crosspromobanner::close).op("BannerClick", &crosspromobanner::BannerClick);
    }

private:
    void setKids(bool status);
    eng::Routine LoadPost();
};

// The big cross-promotion banner: like the small one, and once the server has answered it also
// downloads the promotion picture and shows it on its button. A picture that cannot be fetched or
// decoded leaves the button's picture as the scene set it.
class crosspromobannerbig : public eng::Component {
public:
    using AdModel = game::AdModel;
    // Its image shows the promotion picture.
    eng::Ref<eng::Button> button;
    // Empty until the server has answered.
    std::optional<AdModel> model;

    void on_first_active() override;
    void close();
    void BannerClick();

    static void describe(eng::TypeBuilder<crosspromobannerbig>& t) {
        t.name("crosspromobannerbig");
        t.field("button", &crosspromobannerbig::button);
        t.runtime("model", &crosspromobannerbig::model);
        t.op("close", &crosspromobannerbig::close).op("BannerClick", &crosspromobannerbig::BannerClick);
    }

private:
    void setKids(bool status);
    eng::Routine LoadPost();
    eng::Routine showbuttonimage();
};

// The start-up hook of the makers' own full-screen promotion: asks the custom-ads bridge to fetch it
// when the component first becomes active and to show it 3 seconds later, once per life.
class crosspromostart : public eng::Component {
public:
    crosspromo cross;

    void on_first_active() override;
    void showAd();

    static void describe(eng::TypeBuilder<crosspromostart>& t) {
        t.name("crosspromostart");
        t.runtime("cross", &crosspromostart::cross);
        t.op("showAd", &crosspromostart::showAd);
    }
};

}  // namespace game
