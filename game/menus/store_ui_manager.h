#pragma once
// The gun store panel of the main menu: the cash balance, the item rows with their buy buttons, the
// not-enough-cash notice, the submenus with their fade-in, and the free grants of rewarded videos.
// Each row marks an item the player owns, and a notice tells what was just bought or granted, the cash
// of a rewarded video too.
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
    eng::Ref<eng::Text> granted_notice;  // on a panel of its own, shown for a few seconds

    void OpenSubmenu(std::string Name);
    void UpdateCash();
    void UpdateCash(int value);
    void buyFromLocal(int value, const std::string& nameOfItem);
    void startAgain();
    void hide_granted();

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
    void refresh_owned();
    void show_granted(const std::string& what);
    const Purchaseables* row_of(std::string_view id) const;

    int last_cash_ = 0;  // the balance last seen, to tell a grant of cash
};

}  // namespace game
