#pragma once
// The player selection screen: browse the four characters, buy characters 1 to 3 with cash, then start
// the game or go back to the menu.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/ui.h"

namespace game {

class PlayerSelectionController : public eng::Component {
public:
    eng::Ref<eng::Object> PurchasePanel;
    eng::Ref<eng::Object> NotEnoughCashPanel;
    eng::Ref<eng::Object> playerModels;
    std::vector<eng::Ref<eng::Object>> PlayersList;
    std::vector<eng::Ref<eng::Object>> Stats;
    std::vector<eng::Ref<eng::Object>> purchaseButtons;
    eng::Ref<eng::Button> nextButton;
    eng::Ref<eng::Button> preButton;
    int selectedPlayer = 0;
    int totalCash = 0;

    void PlayerSelection(int choice);
    void purchaseController(int Pur_Choice);
    void PurchaseUpdate(int purchaseBtn);

    // The characters for sale: purchase choice i buys character i + 1.
    struct Character {
        const char* key;
        int price;
    };
    static const Character for_sale[3];

    void on_first_active() override;
    static void describe(eng::TypeBuilder<PlayerSelectionController>& t);

private:
    void next();
    void previous();
    bool browsable(int index) const;
    void set(const std::vector<eng::Ref<eng::Object>>& list, int index, bool active) const;
};

}  // namespace game
