#pragma once
// The gun store panel of the main menu: the cash balance, the item rows with their buy buttons, the
// not-enough-cash notice, the submenus with their fade-in, and the free grants of rewarded videos.
#include <string>
#include <vector>

#include "game/shared/reward_screens.h"
#include "game/menus/purchaseables.h"
#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/ui.h"

namespace game {

class StoreUIManager : public eng::Component, public GunGrantScreen {
public:
    std::vector<eng::Ref<eng::CanvasGroup>> Submenues;
    eng::Ref<eng::Object> ImageCOin;
    eng::Ref<eng::CanvasGroup> CurrentMenuCG;
    std::string currentSubmenu = "GunStore";
    bool canShowMenu = false;
    eng::Ref<eng::Text> TotalPlayerCashTxt;
    std::vector<Purchaseables> totalPurchaseables;
    eng::Ref<eng::Object> LetsGoBtn;

    void OpenSubmenu(std::string Name);
    void UpdateCash();
    void UpdateCash(int value);
    void buyFromLocal(int value, const std::string& nameOfItem);
    void startAgain();

    // Grants without payment (rewarded videos).
    void mp5() override;
    void ak47() override;
    void shotgun() override;
    void m4rifle() override;
    void sniperrifle() override;
    void grenades();

    void on_first_active() override;
    void on_frame() override;
    static void describe(eng::TypeBuilder<StoreUIManager>& t);

private:
    void fill_rows();
    void grant(std::string_view id);
    void hide_tagged(const char* tag);
};

}  // namespace game
