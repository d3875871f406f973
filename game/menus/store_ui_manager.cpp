/*
 * Runs the gun store on top of the saved preferences, which hold the cash and one ownership flag
 * per item. Both ways to an item, buyFromLocal for cash and grant for free, look it up in
 * store_items, save its flag, hide its tagged buy controls and refresh the owned markers.
 * on_first_active seeds missing preferences before it draws rows and markers from them. After
 * that, on_frame compares the balance with last_cash_ to announce cash gained elsewhere, and moves
 * the submenu fade along while canShowMenu is set.
 */
#include "game/menus/store_ui_manager.h"

#include <algorithm>

#include "game/menus/menu_panels.h"
#include "game/menus/store_items.h"
#include "game/shared/rewards.h"
#include "game/shared/saturate.h"
#include "game/shared/saved_keys.h"
#include "platform/engine/engine.h"

namespace game {

namespace {
// Multiplied by the frame time to give the fade step, so a frame of 0.02 seconds passes 0.1 to
// fade_in and the fade does not depend on the frame rate.
constexpr float submenu_fade_speed = 5.0f;
constexpr float notice_seconds = 2.0f;
// Long enough to be read after a rewarded video's advertisement closes over it.
constexpr float granted_seconds = 5.0f;
constexpr int fresh_cash = 15;
}  // namespace

void StoreUIManager::describe(eng::TypeBuilder<StoreUIManager>& t) {
    t.name("StoreUIManager");
    t.implements<GunGrantScreen>("GunGrantScreen");
    t.field("Submenues", &StoreUIManager::Submenues);
    t.field("ImageCOin", &StoreUIManager::ImageCOin);
    t.runtime("CurrentMenuCG", &StoreUIManager::CurrentMenuCG);
    t.field("currentSubmenu", &StoreUIManager::currentSubmenu);
    t.field("canShowMenu", &StoreUIManager::canShowMenu);
    t.field("TotalPlayerCashTxt", &StoreUIManager::TotalPlayerCashTxt);
    t.field("totalPurchaseables", &StoreUIManager::totalPurchaseables);
    t.field("LetsGoBtn", &StoreUIManager::LetsGoBtn);
    t.field("granted_notice", &StoreUIManager::granted_notice);
    t.state("last_cash", &StoreUIManager::last_cash_);
    t.op("OpenSubmenu", &StoreUIManager::OpenSubmenu);
    // The cast picks the overload without arguments; the bare name would be ambiguous.
    t.op("UpdateCash", static_cast<void (StoreUIManager::*)()>(&StoreUIManager::UpdateCash));
    t.op("startAgain", &StoreUIManager::startAgain);
    t.op("hide_granted", &StoreUIManager::hide_granted);
    t.op("mp5", &StoreUIManager::mp5);
    t.op("ak47", &StoreUIManager::ak47);
    t.op("shotgun", &StoreUIManager::shotgun);
    t.op("m4rifle", &StoreUIManager::m4rifle);
    t.op("sniperrifle", &StoreUIManager::sniperrifle);
    t.op("grenades", &StoreUIManager::grenades);
}

void StoreUIManager::on_first_active() {
    eng::Prefs& prefs = engine().prefs();
    // Tests for the key, not for a zero balance, so a player who has spent everything is not given
    // the starting cash again.
    if (!prefs.has_key(keys::TotalCash)) prefs.set_int(keys::TotalCash, fresh_cash);
    UpdateCash();
    for (const char* key : {keys::MP5, keys::Shotgun, keys::M4Rifle, keys::AK47, keys::SniperRifle, keys::Grenades,
                            keys::UnlockAllGuns})
        if (!prefs.has_key(key)) prefs.set_int(key, 0);
    OpenSubmenu("GunStore");
    fill_rows();
    // Owned grenades and the all-guns item stay on offer here; they hide only when bought in a visit.
    for (const char* id : {"shotgun", "mp5", "ak47", "m4rifle", "sniperrifle"}) {
        // The ids in this list must exist in store_items, because the result is used without a
        // null check.
        const StoreItem* item = find_store_item(id);
        if (prefs.get_int(item->key) == 1) hide_tagged(item->tag);
    }
    refresh_owned();
    // Starts the comparison in on_frame from the real balance. Left at 0, a player returning with
    // 300 would be told "+300 cash" on the first frame.
    last_cash_ = prefs.get_int(keys::TotalCash);
}

// Works from the saved flags alone, so it can be called after any change of ownership. Rows
// without a marker or with an id not in store_items are left as they are.
void StoreUIManager::refresh_owned() {
    const eng::Prefs& prefs = engine().prefs();
    const bool all_guns = prefs.get_int(keys::UnlockAllGuns) == 1;
    for (const Purchaseables& p : totalPurchaseables) {
        const StoreItem* item = find_store_item(p.ProductID);
        if (!p.owned_marker || !item) continue;
        // The all-guns item owns every gun for the level's loadout, grenades aside.
        const bool gun = p.ProductID != "grenades" && p.ProductID != "unlock_guns";
        p.owned_marker->set_active(prefs.get_int(item->key) == 1 || (gun && all_guns));
    }
}

const Purchaseables* StoreUIManager::row_of(std::string_view id) const {
    for (const Purchaseables& p : totalPurchaseables)
        if (p.ProductID == id) return &p;
    return nullptr;
}

void StoreUIManager::show_granted(const std::string& what) {
    if (!granted_notice) return;
    granted_notice->text = what;
    granted_notice->object().set_active(true);
    // Scheduled by name, so this string has to match the one given to t.op in describe.
    invoke("hide_granted", granted_seconds);
}

void StoreUIManager::hide_granted() {
    if (granted_notice) granted_notice->object().set_active(false);
}

void StoreUIManager::fill_rows() {
    for (const Purchaseables& p : totalPurchaseables) {
        if (p.nameTxt) p.nameTxt->text = p.name;
        if (p.detaiksTxt) p.detaiksTxt->text = p.details;
        if (p.localPriceTxt) p.localPriceTxt->text = std::to_string(p.LocalValue);
        if (!p.buyLocalBtn) continue;
        // Cleared first so that filling the rows again does not stack listeners and charge twice
        // for one click.
        p.buyLocalBtn->remove_all_click_listeners();
        eng::Ref<StoreUIManager> self(this);
        // The listener holds a Ref and checks it, so a click after the store is gone does nothing.
        // Price and id are copied, so a later change to the row reaches the button only when
        // fill_rows runs again.
        p.buyLocalBtn->add_click_listener([self, value = p.LocalValue, id = p.ProductID] {
            if (auto* s = self.get()) s->buyFromLocal(value, id);
        });
    }
}

void StoreUIManager::on_frame() {
    UpdateCash();
    // Cash that came from elsewhere while the store is open (a rewarded video) is told.
    if (const int cash = engine().prefs().get_int(keys::TotalCash); cash != last_cash_) {
        // A rise from 100 to 150 shows "+50 cash"; a drop is taken over without a notice. The
        // subtraction is done in long long because the gap between two ints can overflow an int.
        if (cash > last_cash_) show_granted("+" + std::to_string(static_cast<long long>(cash) - last_cash_) + " cash");
        last_cash_ = cash;
    }
    if (!canShowMenu) return;
    eng::CanvasGroup* cg = CurrentMenuCG.get();
    // The group can be unset or gone while a fade is pending; ending the fade here avoids a null
    // dereference below.
    if (!cg) {
        canShowMenu = false;
        return;
    }
    if (menus::fade_in(*cg, engine().delta_time() * submenu_fade_speed)) canShowMenu = false;
}

// show_only hides the other submenus and returns the matching group, or null for an unknown name.
// The fade itself runs in on_frame, which canShowMenu switches on.
void StoreUIManager::OpenSubmenu(std::string Name) {
    eng::CanvasGroup* cg = menus::show_only(Submenues, Name);
    if (!cg) {
        warn("no submenu \"" + Name + "\" in Submenues; every submenu hidden");
        return;
    }
    CurrentMenuCG = cg;
    currentSubmenu = Name;
    canShowMenu = true;
}

void StoreUIManager::UpdateCash() {
    if (TotalPlayerCashTxt) TotalPlayerCashTxt->text = std::to_string(engine().prefs().get_int(keys::TotalCash));
}

// Leaves last_cash_ alone, so cash added this way is announced by the next on_frame.
void StoreUIManager::UpdateCash(int value) {
    rewards::add_cash(engine().prefs(), value);
    UpdateCash();
}

// All refusals come before the write, so a failed purchase changes neither flag nor cash. A price
// equal to the balance is accepted and leaves 0.
void StoreUIManager::buyFromLocal(int value, const std::string& nameOfItem) {
    const StoreItem* item = find_store_item(nameOfItem);
    if (!item) {
        warn("no item \"" + nameOfItem + "\" in the store; nothing bought or paid");
        return;
    }
    // Subtracting a negative price would pay the player for taking the item.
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
        // The checks above keep the result between 0 and the old balance: 100 minus a price of 40
        // saves 60.
        prefs.set_int(keys::TotalCash, saturate(static_cast<long long>(prefs.get_int(keys::TotalCash)) - value));
    });
    hide_tagged(item->tag);
    if (nameOfItem == "shotgun" && LetsGoBtn) LetsGoBtn->set_active(true);
    UpdateCash();
    // Takes over the lower balance at once. With 100 cash and a price of 40, a reward of 50
    // arriving before the next frame is then told as 50, not as the 10 between 110 and the old
    // 100.
    last_cash_ = prefs.get_int(keys::TotalCash);
    refresh_owned();
    if (const Purchaseables* row = row_of(nameOfItem)) show_granted("Yours now: " + row->name);
}

void StoreUIManager::startAgain() {
    if (ImageCOin) ImageCOin->set_active(false);
}

// The id has to be one from store_items, since the item is used unchecked; the callers below pass
// fixed ids that are in the table. Cash is not touched, and without a row for the id the item is
// still granted, just with no notice.
void StoreUIManager::grant(std::string_view id) {
    const StoreItem* item = find_store_item(id);
    rewards::grant_gun(engine().prefs(), item->key);
    hide_tagged(item->tag);
    refresh_owned();
    if (const Purchaseables* row = row_of(id)) show_granted("Yours now: " + row->name);
}

// Does nothing when no object with the tag is found, so a scene may leave out an item's buy
// controls.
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
