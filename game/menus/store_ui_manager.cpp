#include "game/menus/store_ui_manager.h"

#include <algorithm>

#include "game/menus/store_items.h"
#include "game/shared/rewards.h"
#include "game/shared/saturate.h"
#include "game/shared/saved_keys.h"
#include "platform/engine/engine.h"

namespace game {

namespace {
constexpr float submenu_fade_speed = 5.0f;
constexpr float notice_seconds = 2.0f;
constexpr int fresh_cash = 15;
}  // namespace

void StoreUIManager::describe(eng::TypeBuilder<StoreUIManager>& t) {
    t.name("StoreUIManager");
    t.implements<GunGrantScreen>("GunGrantScreen");
    t.field("Submenues", &StoreUIManager::Submenues);
    t.field("ImageCOin", &StoreUIManager::ImageCOin);
    t.state("CurrentMenuCG", &StoreUIManager::CurrentMenuCG);
    t.field("currentSubmenu", &StoreUIManager::currentSubmenu);
    t.field("canShowMenu", &StoreUIManager::canShowMenu);
    t.field("TotalPlayerCashTxt", &StoreUIManager::TotalPlayerCashTxt);
    t.field("totalPurchaseables", &StoreUIManager::totalPurchaseables);
    t.field("LetsGoBtn", &StoreUIManager::LetsGoBtn);
    t.op("OpenSubmenu", &StoreUIManager::OpenSubmenu);
    t.op("UpdateCash", static_cast<void (StoreUIManager::*)()>(&StoreUIManager::UpdateCash));
    t.op("startAgain", &StoreUIManager::startAgain);
    t.op("mp5", &StoreUIManager::mp5);
    t.op("ak47", &StoreUIManager::ak47);
    t.op("shotgun", &StoreUIManager::shotgun);
    t.op("m4rifle", &StoreUIManager::m4rifle);
    t.op("sniperrifle", &StoreUIManager::sniperrifle);
    t.op("grenades", &StoreUIManager::grenades);
}

void StoreUIManager::on_first_active() {
    eng::Prefs& prefs = engine().prefs();
    if (!prefs.has_key(keys::TotalCash)) prefs.set_int(keys::TotalCash, fresh_cash);
    UpdateCash();
    for (const char* key : {keys::MP5, keys::Shotgun, keys::M4Rifle, keys::AK47, keys::SniperRifle, keys::Grenades,
                            keys::UnlockAllGuns})
        if (!prefs.has_key(key)) prefs.set_int(key, 0);
    OpenSubmenu("GunStore");
    fill_rows();
    // Owned grenades and the all-guns item stay on offer here; they hide only when bought in a visit.
    for (const char* id : {"shotgun", "mp5", "ak47", "m4rifle", "sniperrifle"}) {
        const StoreItem* item = find_store_item(id);
        if (prefs.get_int(item->key) == 1) hide_tagged(item->tag);
    }
}

void StoreUIManager::fill_rows() {
    for (const Purchaseables& p : totalPurchaseables) {
        if (p.nameTxt) p.nameTxt->text = p.name;
        if (p.detaiksTxt) p.detaiksTxt->text = p.details;
        if (p.localPriceTxt) p.localPriceTxt->text = std::to_string(p.LocalValue);
        if (!p.buyLocalBtn) continue;
        p.buyLocalBtn->remove_all_click_listeners();
        eng::Ref<StoreUIManager> self(this);
        p.buyLocalBtn->add_click_listener([self, value = p.LocalValue, id = p.ProductID] {
            if (auto* s = self.get()) s->buyFromLocal(value, id);
        });
    }
}

void StoreUIManager::on_frame() {
    UpdateCash();
    if (!canShowMenu) return;
    eng::CanvasGroup* cg = CurrentMenuCG.get();
    if (!cg) {
        canShowMenu = false;
        return;
    }
    if (cg->alpha() != 1.0f) {
        cg->set_alpha(std::min(1.0f, cg->alpha() + engine().delta_time() * submenu_fade_speed));
        return;
    }
    cg->interactable = true;
    cg->blocks_raycasts = true;
    canShowMenu = false;
}

void StoreUIManager::OpenSubmenu(std::string Name) {
    bool found = false;
    for (const eng::Ref<eng::CanvasGroup>& ref : Submenues) {
        eng::CanvasGroup* cg = ref.get();
        if (!cg) continue;
        if (cg->object().name() == Name) {
            CurrentMenuCG = cg;
            currentSubmenu = Name;
            canShowMenu = true;
            found = true;
        } else {
            cg->set_alpha(0);
            cg->interactable = false;
            cg->blocks_raycasts = false;
        }
    }
    if (!found) warn("no submenu \"" + Name + "\" in Submenues; every submenu hidden");
}

void StoreUIManager::UpdateCash() {
    if (TotalPlayerCashTxt) TotalPlayerCashTxt->text = std::to_string(engine().prefs().get_int(keys::TotalCash));
}

void StoreUIManager::UpdateCash(int value) {
    rewards::add_cash(engine().prefs(), value);
    UpdateCash();
}

void StoreUIManager::buyFromLocal(int value, const std::string& nameOfItem) {
    const StoreItem* item = find_store_item(nameOfItem);
    if (!item) {
        warn("no item \"" + nameOfItem + "\" in the store; nothing bought or paid");
        return;
    }
    if (value < 0) {
        warn("price " + std::to_string(value) + " of \"" + nameOfItem + "\" is negative; nothing bought or paid");
        return;
    }
    eng::Prefs& prefs = engine().prefs();
    if (prefs.get_int(keys::TotalCash) < value) {
        if (ImageCOin) ImageCOin->set_active(true);
        invoke(&StoreUIManager::startAgain, notice_seconds);
        engine().log().info("You dont have enough cash! play game or watch video to earn cash!");
        return;
    }
    // The flag and the price commit together: a purchase is never half-saved.
    prefs.write_together([&] {
        prefs.set_int(item->key, 1);
        prefs.set_int(keys::TotalCash, saturate(static_cast<long long>(prefs.get_int(keys::TotalCash)) - value));
    });
    hide_tagged(item->tag);
    if (nameOfItem == "shotgun" && LetsGoBtn) LetsGoBtn->set_active(true);
    UpdateCash();
}

void StoreUIManager::startAgain() {
    if (ImageCOin) ImageCOin->set_active(false);
}

void StoreUIManager::grant(std::string_view id) {
    const StoreItem* item = find_store_item(id);
    rewards::grant_gun(engine().prefs(), item->key);
    hide_tagged(item->tag);
}

void StoreUIManager::hide_tagged(const char* tag) {
    if (eng::Object* o = engine().find_with_tag(tag)) o->set_active(false);
}

void StoreUIManager::mp5() { grant("mp5"); }
void StoreUIManager::ak47() { grant("ak47"); }
void StoreUIManager::shotgun() { grant("shotgun"); }
void StoreUIManager::m4rifle() { grant("m4rifle"); }
void StoreUIManager::sniperrifle() { grant("sniperrifle"); }
void StoreUIManager::grenades() { grant("grenades"); }

}  // namespace game
