#pragma once
// One item row of the gun store, filled in the scene: what is shown, the price in cash, the item id and
// the row's widgets.
#include <string>

#include "platform/engine/field_codec.h"
#include "platform/engine/ui.h"

namespace game {

struct Purchaseables {
    std::string name = "HK MP5";
    std::string details = "Powerfull gun with high accuracy & damage";
    int LocalValue = 0;
    std::string ProductID = "mp5";
    eng::Ref<eng::Text> nameTxt;
    eng::Ref<eng::Text> detaiksTxt;
    eng::Ref<eng::Text> localPriceTxt;
    eng::Ref<eng::Button> buyLocalBtn;
    // Shown while the player owns the item.
    eng::Ref<eng::Object> owned_marker;

    static void describe(eng::RecordBuilder<Purchaseables>& r) {
        r.name("Purchaseables");
        r.field("name", &Purchaseables::name);
        r.field("details", &Purchaseables::details);
        r.field("LocalValue", &Purchaseables::LocalValue);
        r.field("ProductID", &Purchaseables::ProductID);
        r.field("nameTxt", &Purchaseables::nameTxt);
        r.field("detaiksTxt", &Purchaseables::detaiksTxt);
        r.field("localPriceTxt", &Purchaseables::localPriceTxt);
        r.field("buyLocalBtn", &Purchaseables::buyLocalBtn);
        r.field("owned_marker", &Purchaseables::owned_marker);
    }
};

}  // namespace game
