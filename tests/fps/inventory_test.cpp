// The weapon inventory: selection as a waiting routine, drop, recount, the values the game writes, and
// the package's ammunition pickup.
#include "fps/ammo_pickup.h"
#include "tests/fps/fps_fixture.h"

namespace {

using namespace fps_test;

// Runs routines it is handed, as the game's loadout and pickups run the selection on their own component.
class Runner : public eng::Component {};

// select_weapon only makes a routine; a component has to start it, and the current index changes
// at its end. Tests therefore start a selection, let frames pass and only then look at the index,
// whereas drops and value changes can be checked at once.
class InventoryTest : public FpsTest {
protected:
    // The runner sits on an object of its own, so the routines it runs are not tied to the
    // lifetime of the inventory's object.
    Runner* runner() { return engine.create_object("runner")->add_component<Runner>(); }
    // Demands that the weapon at index is active and the others are not; an index outside the list
    // holds only if no weapon is active.
    bool only_active(Rig& r, int index) {
        for (int i = 0; i < r.inventory->weapon_count(); ++i)
            if (r.inventory->weapons[static_cast<std::size_t>(i)]->active_self() != (i == index)) return false;
        return true;
    }
};

TEST_F(InventoryTest, TheSelectedWeaponBecomesCurrentWhenTheRoutineEnds) {
    Rig r = rig(3);
    Runner* run = runner();
    ASSERT_TRUE(only_active(r, 0));
    eng::RoutineHandle h = run->start_routine(r.inventory->select_weapon(2));
    // Right after the start the switch is already under way, yet the old weapon stays current
    // until the routine ends.
    EXPECT_EQ(r.inventory->current_index(), 0);
    EXPECT_TRUE(r.inventory->switching());
    // switch_time is in seconds at 60 frames each; the cast cuts off a fraction, and the two extra
    // frames cover that and the final step.
    frames(static_cast<int>(r.inventory->switch_time * 60) + 2);
    EXPECT_TRUE(h.done());
    EXPECT_EQ(r.inventory->current_index(), 2);
    EXPECT_TRUE(only_active(r, 2));
}

TEST_F(InventoryTest, OfOverlappingSelectionsTheLastOneWins) {
    Rig r = rig(3);
    Runner* run = runner();
    run->start_routine(r.inventory->select_weapon(1));
    frames(5);
    // Started on the inventory itself, not on the runner, so the later selection has to win across
    // different owners of the routines.
    r.inventory->start_routine(r.inventory->select_weapon(2));
    // Enough frames for the first selection to finish as well, so a late switch to weapon 1 would
    // show.
    frames(60);
    EXPECT_EQ(r.inventory->current_index(), 2);
}

TEST_F(InventoryTest, BadSelectionsAndDropsDoNothingButLog) {
    Rig r = rig(3);
    // Slot 1 is not owned and slot 2 not droppable, which gives the cases below one weapon for
    // each kind of refusal; slot 0 stays current throughout.
    r.guns[1]->weapon_values.owned = false;
    r.guns[2]->weapon_values.droppable = false;
    Runner* run = runner();
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* log;
    };
    const Case cases[] = {
        {"select past the end", [&] { run->start_routine(r.inventory->select_weapon(3)); }, "no weapon at index 3"},
        {"select below 0", [&] { run->start_routine(r.inventory->select_weapon(-1)); }, "no weapon at index -1"},
        {"select a weapon not owned", [&] { run->start_routine(r.inventory->select_weapon(1)); }, "not owned"},
        {"drop past the end", [&] { r.inventory->drop_weapon(7); }, "no weapon at index 7"},
        {"drop a weapon not droppable", [&] { r.inventory->drop_weapon(2); }, "not droppable"},
        {"drop a weapon not owned", [&] { r.inventory->drop_weapon(1); }, "not owned"},
    };
    for (const Case& c : cases) {
        // Cleared so that each case has to write its own message; "not owned" is expected twice,
        // from a selection and from a drop.
        engine.log().clear();
        c.call();
        // A selection that was wrongly accepted would have finished by now and moved the current
        // index away from 0.
        frames(60);
        EXPECT_TRUE(logged(c.log)) << c.what;
        EXPECT_EQ(r.inventory->current_index(), 0) << c.what;
        EXPECT_TRUE(r.guns[2]->values().owned) << c.what;
    }
}

TEST_F(InventoryTest, AnEmptyInventoryHasNoCurrentWeaponAndRefusesEverything) {
    Rig r = rig(0);
    EXPECT_EQ(r.inventory->current_index(), -1);
    EXPECT_EQ(r.inventory->current_weapon(), nullptr);
    EXPECT_EQ(r.inventory->find_weapon(0), -1);
    r.inventory->drop_weapon(0);
    runner()->start_routine(r.inventory->select_weapon(0));
    // The buttons are pressed too, because their handling in the following frames has to cope with
    // a null current weapon.
    r.input->Fire_UI(true);
    r.input->SwitchWeapon(true);
    frames(30);
    EXPECT_EQ(r.inventory->current_index(), -1);
    EXPECT_EQ(r.inventory->carried_count(), 0);
}

TEST_F(InventoryTest, ASelectionOutlivingTheInventoryEndsQuietly) {
    Rig r = rig(2);
    Runner* run = runner();
    eng::RoutineHandle h = run->start_routine(r.inventory->select_weapon(1));
    // The routine is still waiting at this point and belongs to the runner, so it resumes after
    // its inventory is gone and must notice that.
    engine.destroy(&r.inventory->object());
    frames(60);
    EXPECT_TRUE(h.done());
}

TEST_F(InventoryTest, DroppingLeavesAPickupAndDrawsTheNextWeapon) {
    Rig r = rig(3);
    // The template's name is the one the dropped object is looked up by below.
    r.guns[0]->pickup_template = std::make_shared<NamedTemplate>("dropped gun");
    r.inventory->drop_weapon(0);
    // Ownership and the count change at once, while drawing the next weapon is a selection and
    // needs the frames further down.
    EXPECT_FALSE(r.guns[0]->values().owned);
    EXPECT_EQ(r.inventory->carried_count(), 2);
    eng::Object* dropped = engine.find("dropped gun");
    ASSERT_TRUE(dropped);
    // The distance is measured from the camera's object, not from the player's feet.
    EXPECT_NEAR(eng::distance(dropped->position(), r.look->object().position()), r.inventory->drop_distance, 1e-3f);
    frames(60);
    EXPECT_EQ(r.inventory->current_index(), 1);
}

TEST_F(InventoryTest, TheSwitchButtonCyclesThroughOwnedWeapons) {
    Rig r = rig(3);
    r.guns[1]->weapon_values.owned = false;
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        // Held for two frames but good for a single step; the 40 frames after the release let the
        // switch finish before the next press.
        r.input->SwitchWeapon(true);
        frames(2);
        r.input->SwitchWeapon(false);
        frames(40);
        seen.push_back(r.inventory->current_index());
    }
    // Starting from 0 the cycle skips the unowned 1 and reaches 2, wraps round to 0, then reaches
    // 2 again.
    EXPECT_EQ(seen, (std::vector<int>{2, 0, 2}));
}

TEST_F(InventoryTest, RecountCountsOwnedWeaponsThatCountTowardsTheLimit) {
    Rig r = rig(4);
    r.guns[1]->weapon_values.owned = false;
    r.guns[2]->weapon_values.counts_towards_limit = false;
    // The fields above were written directly, so the count has to be taken anew: 4 slots, less one
    // not owned and one that does not count, leave 2.
    r.inventory->recount_weapons();
    EXPECT_EQ(r.inventory->carried_count(), 2);
}

TEST_F(InventoryTest, WeaponValuesAreReplacedWholeOrNotAtAll) {
    Rig r = rig();
    fps::WeaponSlot& w = *r.inventory->weapon(0);
    // A copy, not a reference, because values() shows the slot's live state, which the cases
    // change.
    const fps::WeaponValues before = w.values();
    struct Case {
        const char* what;
        std::function<void(fps::WeaponValues&)> edit;
        bool accepted;
    };
    // The reserve may exceed its maximum, but the magazine may not exceed its size. The negative
    // reserve comes with a valid change of owned, which must be lost as well: one bad field
    // rejects the whole set.
    const Case cases[] = {
        {"granted: empty magazine, full reserve", [](auto& v) { v.magazine = 0, v.reserve = v.max_reserve; }, true},
        {"reserve above the maximum (ammunition for an ad)", [](auto& v) { v.reserve = v.max_reserve + 40; }, true},
        {"negative reserve", [](auto& v) { v.reserve = -1, v.owned = false; }, false},
        {"magazine above its size", [](auto& v) { v.magazine = v.magazine_size + 1; }, false},
        {"swing delay not finite", [](auto& v) { v.melee_swing_delay = std::nanf(""); }, false},
    };
    for (const Case& c : cases) {
        // Puts the slot back to the same start for each case, and shows that the starting values
        // are themselves acceptable.
        ASSERT_TRUE(w.set_values(before));
        fps::WeaponValues v = before;
        c.edit(v);
        EXPECT_EQ(w.set_values(v), c.accepted) << c.what;
        const fps::WeaponValues& now = w.values();
        EXPECT_EQ(now.reserve, c.accepted ? v.reserve : before.reserve) << c.what;
        EXPECT_EQ(now.owned, c.accepted ? v.owned : before.owned) << c.what;
    }
}

TEST_F(InventoryTest, AmmunitionTopsUpTheReserveUpToItsMaximum) {
    Rig r = rig(2);
    struct Case {
        int reserve;
        bool owned;
        int after;
        bool removed;
    };
    // With a maximum of 90, a box of 30 lifts 30 to 60 but 80 only to 90, and is used up either
    // way. If nothing can be taken, because the reserve is full or the weapon not owned, the box
    // stays.
    const Case cases[] = {{30, true, 60, true}, {80, true, 90, true}, {90, true, 90, false}, {30, false, 30, false}};
    for (const Case& c : cases) {
        r.guns[1]->weapon_values.reserve = c.reserve;
        r.guns[1]->weapon_values.owned = c.owned;
        eng::Object* box = engine.create_object("ammo");
        auto* ammo = box->add_component<fps::AmmoPickup>();
        ammo->weapon_number = 1;
        ammo->amount = 30;
        // The pickup is reached by the message's name, so renaming its handler would break this
        // without a compile error.
        box->send("PickUpItem");
        EXPECT_EQ(r.guns[1]->values().reserve, c.after);
        EXPECT_EQ(box->destroying(), c.removed);
        // Two of the cases leave their box in the scene, so it is cleared away before the next one
        // is made.
        engine.destroy(box);
        frame();
    }
}

}  // namespace
