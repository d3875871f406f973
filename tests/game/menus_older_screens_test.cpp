// The older menu screens that scenes may still carry: the start panel's chain and coin reset, the
// two-gun shop, the gun selector and carousel, the older player shop and level selection.
#include <gtest/gtest.h>

#include "game/menus/buy_guns.h"
#include "game/menus/level_slection_manager.h"
#include "game/menus/locked_levels.h"
#include "game/menus/player_selection_manger.h"
#include "game/menus/select_gun.h"
#include "game/menus/start_panel.h"
#include "game/menus/weapon_selection.h"
#include "platform/engine/engine.h"

namespace {

// Exercises the older menu components through the preferences they share: coins, bought guns and
// unlocked numbers are stored there, and panels and buttons show the result through their active
// flags. A test stores values and fills the fields first, then runs a frame so that the component
// starts with them, and then calls the button operations. A second component of the same type acts
// as a later visit and shows what is restored from storage. StartPanel::first is the exception: it
// is static and is shared by the screens without being stored.
class OlderScreens : public ::testing::Test {
protected:
    // The starting active flag is explicit because a later check means something only if the flag
    // had to change.
    eng::Object* make(const char* name, bool active = true) {
        eng::Object* o = engine.create_object(name);
        o->set_active(active);
        return o;
    }
    // Components added since the last step start here, so fields must be filled before it.
    void frame() { engine.advance(1.0f / 60); }
    int coins() { return engine.prefs().get_int("highScoreCoin"); }

    eng::Engine engine;
};

TEST_F(OlderScreens, StartPanelResetsTheCoinsEveryStartAndOpensOnLevelSelectionOnceFirstIsCleared) {
    // Static state outlives the engine, so the test sets it here and puts it back at the end.
    game::StartPanel::first = true;
    engine.prefs().set_int("highScoreCoin", 12);
    auto* panel = make("Start")->add_component<game::StartPanel>();
    panel->levelSelection = make("Levels", false);
    panel->weaponOrArmour = make("WeaponOrArmour");
    panel->armour = make("Armour", false);
    frame();
    // The stored 12 is overwritten, not added to.
    EXPECT_EQ(coins(), 5000);
    EXPECT_FALSE(panel->levelSelection->active_self());
    // A number with no panel behind it leaves the chooser open; 2 swaps it for the armour panel.
    panel->WeaponORArmourBtn(3);  // only the sound
    EXPECT_TRUE(panel->weaponOrArmour->active_self());
    panel->WeaponORArmourBtn(2);
    EXPECT_TRUE(panel->armour->active_self());
    EXPECT_FALSE(panel->weaponOrArmour->active_self());

    // The older level selection's play button clears the flag: the next start opens on level selection.
    make("OldLevels")->add_component<game::LevelSlectionManager>()->PlayButton();
    EXPECT_FALSE(game::StartPanel::first);
    engine.prefs().set_int("highScoreCoin", 1);
    // The other two panels stay unset, and the start still has to work.
    auto* again = make("Start2")->add_component<game::StartPanel>();
    again->levelSelection = make("Levels2", false);
    frame();
    EXPECT_EQ(coins(), 5000);
    EXPECT_TRUE(again->levelSelection->active_self());
    // Without this, a later test in the same process would find the flag cleared.
    game::StartPanel::first = true;
}

TEST_F(OlderScreens, TwoGunShopBuysAtThePriceAndSwapsTheButtons) {
    engine.prefs().set_int("highScoreCoin", 500);
    auto* shop = make("Shop")->add_component<game::buyGuns>();
    shop->gunsbuy1Btn = make("Buy1");
    shop->gunsbuy2Btn = make("Buy2");
    shop->gun1SelectBtn = make("Select1", false);
    shop->gun2SelectBtn = make("Select2", false);
    shop->NextButton = make("Next", false);
    shop->lookimg1 = make("Lock1");
    frame();
    shop->gunBuyButton(2);  // 1000: too few coins
    shop->gunBuyButton(3);  // no such gun
    EXPECT_EQ(coins(), 500);
    // The price is exactly the 500 coins held: equal is enough here, and nothing is left.
    shop->gunBuyButton(1);
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(engine.prefs().get_int("Gun1Bought"), 1);
    EXPECT_FALSE(shop->lookimg1->active_self());
    EXPECT_TRUE(shop->NextButton->active_self());
    // The lock image and Next change within the purchase itself; the Buy and Select buttons are
    // read only after another frame.
    frame();
    EXPECT_FALSE(shop->gunsbuy1Btn->active_self());
    EXPECT_TRUE(shop->gun1SelectBtn->active_self());

    auto* next_visit = make("Shop2")->add_component<game::buyGuns>();
    next_visit->gunsbuy2Btn = make("Buy2b");
    next_visit->gun2SelectBtn = make("Select2b", false);
    frame();
    EXPECT_FALSE(next_visit->gunsbuy2Btn->active_self());
    EXPECT_TRUE(next_visit->gun2SelectBtn->active_self());
}

TEST_F(OlderScreens, GunSelectorAndCarouselStayWithinTheirPositions) {
    auto* select = make("Select")->add_component<game::SelectGun>();
    // Only 2 stores anything. The others must leave no key behind, which has_key shows and a read
    // of 0 would not.
    for (int any : {0, 2, 4, -1}) select->SelectGunButton(any);
    EXPECT_EQ(engine.prefs().get_int("Gun2"), 1);
    EXPECT_FALSE(engine.prefs().has_key("Gun1"));
    EXPECT_FALSE(engine.prefs().has_key("Gun3"));

    auto* carousel = make("Carousel")->add_component<game::WeaponSelection>();
    for (const char* g : {"G0", "G1", "G2"}) carousel->guns.emplace_back(make(g));
    frame();
    carousel->DownMoveButton();  // already at the first position
    // Three moves up from position 0 over three guns: the last one is held at index 2.
    for (int i = 0; i < 3; ++i) carousel->UpMoveButton();
    EXPECT_EQ(carousel->counterTodo, 2);
    // The operations move the counter; which gun is visible is read after the next frame.
    frame();
    EXPECT_TRUE(carousel->guns[2]->active_self());
    EXPECT_FALSE(carousel->guns[0]->active_self());
    carousel->DownMoveButton();
    EXPECT_EQ(carousel->counterTodo, 1);
}

TEST_F(OlderScreens, OlderPlayerShopNeedsOneCoinMoreThanThePrice) {
    engine.prefs().set_int("highScoreCoin", 2000);
    auto* shop = make("Players")->add_component<game::PlayerSelectionManger>();
    shop->buyButtons = {make("BuyP1"), make("BuyP2")};
    frame();
    // Exactly 2000 coins are refused and 2001 leave 1, so the price is 2000 and the comparison is
    // strict, unlike in the gun shop.
    shop->BuyButtonP1();
    EXPECT_EQ(coins(), 2000);
    EXPECT_TRUE(shop->buyButtons[0]->active_self());
    engine.prefs().set_int("highScoreCoin", 2001);
    shop->BuyButtonP1();
    EXPECT_EQ(coins(), 1);
    EXPECT_EQ(engine.prefs().get_int("unlockPlayerNum"), 1);
    EXPECT_FALSE(shop->buyButtons[0]->active_self());

    engine.prefs().set_int("highScoreCoin", 5001);
    shop->BuyButtonP2();
    EXPECT_EQ(engine.prefs().get_int("unlockPlayerNum"), 2);
    auto* next_visit = make("Players2")->add_component<game::PlayerSelectionManger>();
    next_visit->buyButtons = {make("BuyP1b"), make("BuyP2b")};
    frame();
    // The stored number is 2, and both buttons are hidden: it covers the players up to that
    // number.
    EXPECT_FALSE(next_visit->buyButtons[0]->active_self());
    EXPECT_FALSE(next_visit->buyButtons[1]->active_self());
}

TEST_F(OlderScreens, OlderLevelSelectionHighlightsTheUnlockedLevelAfterHalfASecond) {
    auto* locks = make("Locks")->add_component<game::LockedLevels>();
    for (const char* l : {"L0", "L1", "L2"}) locks->locks.emplace_back(make(l, true));
    auto* levels = make("Levels")->add_component<game::LevelSlectionManager>();
    for (const char* h : {"H0", "H1", "H2"}) levels->imageButton.emplace_back(make(h, false));
    frame();
    // No unlockNum is stored yet, so only the lock at index 0 opens.
    EXPECT_FALSE(locks->locks[0]->active_self());
    EXPECT_TRUE(locks->locks[1]->active_self());
    EXPECT_FALSE(levels->imageButton[0]->active_self());
    // 35 frames of 1/60 s are about 0.58 s, past the half second; the single frame before was only
    // 0.017 s.
    for (int i = 0; i < 35; ++i) frame();
    EXPECT_TRUE(levels->imageButton[0]->active_self());
    EXPECT_FALSE(levels->once);
    levels->LevelSelectionButtons(2);
    EXPECT_FALSE(levels->imageButton[0]->active_self());
    EXPECT_TRUE(levels->imageButton[2]->active_self());

    engine.prefs().set_int("unlockNum", 7);  // outside the highlights: none shown, said once
    auto* again = make("Levels2")->add_component<game::LevelSlectionManager>();
    again->imageButton = {make("H0b", false)};
    // Cleared just before the frames, so the count below covers only what they log.
    engine.log().clear();
    // 40 frames are about 0.67 s, so several run after the half second; a single line shows that
    // the message is not repeated.
    for (int i = 0; i < 40; ++i) frame();
    EXPECT_FALSE(again->imageButton[0]->active_self());
    EXPECT_EQ(engine.log().lines().size(), 1u);
}

}  // namespace
