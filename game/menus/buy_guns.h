#pragma once
// The older two-gun shop: buys guns 1 and 2 with the older coin balance and swaps each one's buy button
// for its select button.
#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/ui.h"

namespace game {

class buyGuns : public eng::Component {
public:
    bool checkGunsBtns = false;
    eng::Ref<eng::Object> gunsbuy1Btn;
    eng::Ref<eng::Object> gunsbuy2Btn;
    eng::Ref<eng::Object> gunsbuy3Btn;
    eng::Ref<eng::Object> gun1SelectBtn;
    eng::Ref<eng::Object> gun2SelectBtn;
    eng::Ref<eng::Object> gun3SelectBtn;
    eng::Ref<eng::Object> NextButton;
    eng::Ref<eng::Object> lookimg1;
    eng::Ref<eng::Object> lookimg2;
    eng::Ref<eng::Text> moneyDisplay;

    void gunBuyButton(int any);

    void on_first_active() override;
    void on_frame() override;
    static void describe(eng::TypeBuilder<buyGuns>& t);
};

}  // namespace game
