#pragma once
// The small cross-promotion banner, on its panel: hides the panel's children, fetches the promoted game
// from the cross-promotion server once, and shows the children when it has answered with a JSON
// object. A tap opens the promoted game's store page.
#include <optional>

#include "game/ads/ad_model.h"
#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/routine.h"

namespace game {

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
        t.state("model", &crosspromobanner::model);
        t.op("close", &crosspromobanner::close).op("BannerClick", &crosspromobanner::BannerClick);
    }

private:
    void setKids(bool status);
    eng::Routine LoadPost();
};

}  // namespace game
