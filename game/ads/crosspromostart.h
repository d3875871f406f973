#pragma once
// The start-up hook of the makers' own full-screen promotion: asks the custom-ads bridge to fetch it
// when the component first becomes active and to show it 3 seconds later, once per life.
#include "game/ads/crosspromo.h"
#include "platform/engine/component.h"
#include "platform/engine/component_type.h"

namespace game {

class crosspromostart : public eng::Component {
public:
    crosspromo cross;

    void on_first_active() override;
    void showAd();

    static void describe(eng::TypeBuilder<crosspromostart>& t) {
        t.name("crosspromostart");
        t.state("cross", &crosspromostart::cross);
        t.op("showAd", &crosspromostart::showAd);
    }
};

}  // namespace game
