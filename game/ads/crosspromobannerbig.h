#pragma once
// The big cross-promotion banner: like the small one, and once the server has answered it also
// downloads the promotion picture and shows it on its button. A picture that cannot be fetched or
// decoded leaves the button's picture as the scene set it.
#include <optional>

#include "game/ads/ad_model.h"
#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/engine/ui.h"

namespace game {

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
        t.state("model", &crosspromobannerbig::model);
        t.op("close", &crosspromobannerbig::close).op("BannerClick", &crosspromobannerbig::BannerClick);
    }

private:
    void setKids(bool status);
    eng::Routine LoadPost();
    eng::Routine showbuttonimage();
};

}  // namespace game
