/*
 * Sells two guns for coins kept in the preferences and keeps the shop's widgets in line with the
 * saved purchase flags. A purchase writes the preferences and raises checkGunsBtns; the next
 * on_frame then swaps the buttons and lowers it again. The balance text, by contrast, is rewritten
 * every frame.
 */
#include "game/menus/buy_guns.h"

#include <string>

#include "game/shared/saturate.h"
#include "game/shared/saved_keys.h"
#include "platform/engine/engine.h"

namespace game {

namespace {
// Skips widgets that the scene leaves unset, so callers need no check of their own.
void set(const eng::Ref<eng::Object>& o, bool active) {
    if (o) o->set_active(active);
}
}  // namespace

void buyGuns::describe(eng::TypeBuilder<buyGuns>& t) {
    t.name("buyGuns");
    t.field("checkGunsBtns", &buyGuns::checkGunsBtns);
    t.field("gunsbuy1Btn", &buyGuns::gunsbuy1Btn);
    t.field("gunsbuy2Btn", &buyGuns::gunsbuy2Btn);
    t.field("gunsbuy3Btn", &buyGuns::gunsbuy3Btn);
    t.field("gun1SelectBtn", &buyGuns::gun1SelectBtn);
    t.field("gun2SelectBtn", &buyGuns::gun2SelectBtn);
    t.field("gun3SelectBtn", &buyGuns::gun3SelectBtn);
    t.field("NextButton", &buyGuns::NextButton);
    t.field("lookimg1", &buyGuns::lookimg1);
    t.field("lookimg2", &buyGuns::lookimg2);
    t.field("moneyDisplay", &buyGuns::moneyDisplay);
    t.op("gunBuyButton", &buyGuns::gunBuyButton);
}

void buyGuns::on_first_active() {
    // Overrides whatever the scene stored, so the first frame always brings the buttons up to
    // date.
    checkGunsBtns = true;
    const eng::Prefs& prefs = engine().prefs();
    if (prefs.get_int(keys::Gun1Bought) == 1) {
        set(NextButton, true);
        set(lookimg1, false);
        set(gunsbuy2Btn, false);
        set(gun2SelectBtn, true);
    }
    if (prefs.get_int(keys::Gun2Bought) == 1) {
        set(NextButton, true);
        set(lookimg2, false);
        set(gunsbuy3Btn, false);
        set(gun3SelectBtn, true);
    }
}

void buyGuns::on_frame() {
    const eng::Prefs& prefs = engine().prefs();
    if (moneyDisplay) moneyDisplay->text = std::to_string(prefs.get_int(keys::highScoreCoin));
    // Past this point the work is needed only after activation or a purchase.
    if (!checkGunsBtns) return;
    if (prefs.get_int(keys::Gun1Bought) == 1) {
        set(gunsbuy1Btn, false);
        set(gun1SelectBtn, true);
    }
    if (prefs.get_int(keys::Gun2Bought) == 1) {
        set(gunsbuy2Btn, false);
        set(gun2SelectBtn, true);
    }
    checkGunsBtns = false;
}

void buyGuns::gunBuyButton(int any) {
    struct Offer {
        int price;
        const char* flag;
        // A pointer to member lets the constant table name a picture without an instance; it is
        // resolved on this shop below.
        eng::Ref<eng::Object> buyGuns::*picture;
    };
    static constexpr Offer offers[] = {{500, keys::Gun1Bought, &buyGuns::lookimg1},
                                       {1000, keys::Gun2Bought, &buyGuns::lookimg2}};
    // Guards the table index: only 1 and 2 map to entries 0 and 1.
    if (any != 1 && any != 2) {
        warn("no gun " + std::to_string(any) + " in this shop");
        return;
    }
    const Offer& o = offers[any - 1];
    eng::Prefs& prefs = engine().prefs();
    const int coins = prefs.get_int(keys::highScoreCoin);
    // Too few coins ends the call silently. An exact balance is enough: 500 coins buy gun 1 and
    // leave 0.
    if (coins < o.price) return;
    // Payment and purchase flag are grouped in one write because neither is right without the
    // other. With 1200 coins, gun 2 leaves 200 and sets its flag to 1.
    prefs.write_together([&] {
        prefs.set_int(keys::highScoreCoin, saturate(static_cast<long long>(coins) - o.price));
        prefs.set_int(o.flag, 1);
    });
    set(this->*o.picture, false);
    set(NextButton, true);
    // Leaves the button swap to the next on_frame, which reads the flag just written.
    checkGunsBtns = true;
}

}  // namespace game
