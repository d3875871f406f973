// Weapon pickups on the player package's real weapon inventory: topping up a gun the player has,
// taking a new one within the carry limit, and the timed removal of a dropped gun.
#include <climits>
#include <functional>

#include "fps/player_look.h"
#include "fps/stuck.h"
#include "fps/weapon.h"
#include "fps/weapon_inventory.h"
#include "game/combat/weapon_pickup.h"
#include "kits/indicator/recording_indicator.h"
#include "tests/game/combat_fixture.h"

namespace combat_test {
namespace {

// The player with three guns (slot 0 current), a camera to drop guns in front of, and one pickup
// lying 2 units ahead that gives slot 2.
class Pickups : public CombatTest {
protected:
    // Rebuilds the whole scene, so a table test can call it once per row. The configure callback
    // runs after the defaults are set and before end_build, which lets a test override guns,
    // pickup or inventory before the first frame sees them. An empty function is accepted and
    // keeps the defaults.
    void build(const std::function<void(std::vector<fps::Weapon*>&, game::WeaponPickup&, fps::WeaponInventory&)>& configure) {
        clear_world();
        // One test may call build several times, so the recorder is added to the engine once and
        // then reused. The engine takes ownership; the raw pointer stays behind for the queries in
        // the tests.
        if (!indicator) {
            auto owned = std::make_unique<kits::RecordingIndicator>();
            indicator = owned.get();
            engine.add_system(std::move(owned));
        }
        ground();
        body = player();
        engine.begin_build();
        eng::Object* camera = engine.create_object("Camera");
        auto* look = camera->add_component<fps::PlayerLook>();
        eng::Object* weapons = engine.create_object("Weapons");
        inventory = weapons->add_component<fps::WeaponInventory>();
        inventory->look = look;
        guns.clear();
        for (int i = 0; i < 3; ++i) {
            auto* w = engine.create_object("Gun" + std::to_string(i), weapons)->add_component<fps::Weapon>();
            // The first value gives the guns the numbers 10, 11 and 12, and the second makes gun 0
            // the only owned one. A pickup asking for number 12 therefore means slot 2, which the
            // player lacks unless configure says otherwise.
            w->weapon_values = {10 + i, i == 0, 30, 30, 30, 90};
            w->pickup_template = tracer;  // what a drop leaves in the level
            inventory->weapons.emplace_back(&w->object());
            // Filled in the same order as the inventory's list, so guns[n] and slot n are the same
            // gun.
            guns.push_back(w);
        }
        eng::Object* gun = engine.create_object("Pickup");
        gun->set_tag("Usable");
        gun->set_position({0, 0.5f, 2});
        gun->add_component<eng::BoxCollider>()->size = {1, 0.3f, 0.3f};
        pickup = gun->add_component<game::WeaponPickup>();
        pickup->weaponNumber = 12;
        pickup->NameOfItem = "AK-47";
        pickup->pickupSound = clip("pickup");
        pickup->fullSound = clip("full");
        if (configure) configure(guns, *pickup, *inventory);
        engine.end_build();
        // The raw pickup pointer can't tell whether its object is gone. This reference tests false
        // once the object is destroyed, so checks made after a pickup is taken go through it.
        pickup_object = gun;
        engine.advance(kFrame);
    }
    // The reference is tested first, so a destroyed object is never asked for its state. An object
    // already marked for destruction counts as gone too.
    bool pickup_stays() const { return pickup_object && !pickup_object->destroying(); }

    fps::PlayerBody* body = nullptr;
    fps::WeaponInventory* inventory = nullptr;
    std::vector<fps::Weapon*> guns;
    game::WeaponPickup* pickup = nullptr;
    eng::Ref<eng::Object> pickup_object;
    kits::RecordingIndicator* indicator = nullptr;
};

TEST_F(Pickups, AGunThePlayerHasTopsUpItsReserveByAMagazineOrSaysItIsFull) {
    struct Case {
        const char* what;
        int reserve;
        bool remove_on_use;
        int reserve_after;
        bool stays;
        const char* sound;
    };
    // A top-up adds 30 and stops at the maximum of 90: 30 becomes 60, while 80 would become 110
    // and ends at 90. With nothing to add, or with removeOnUse off, the reserve is unchanged, the
    // pickup stays and the full sound plays.
    const Case cases[] = {
        {"30 of 90", 30, true, 60, false, "pickup"},
        {"80 of 90", 80, true, 90, false, "pickup"},
        {"full", 90, true, 90, true, "full"},
        {"a pickup that is not removed on use", 30, false, 30, true, "full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build([&](std::vector<fps::Weapon*>& g, game::WeaponPickup& p, fps::WeaponInventory&) {
            // Owning slot 2 beforehand is what turns the pickup into a top-up; otherwise it would
            // hand over a new gun.
            g[2]->weapon_values.owned = true;
            g[2]->weapon_values.reserve = c.reserve;
            p.removeOnUse = c.remove_on_use;
        });
        EXPECT_EQ(indicator->kind_of(*pickup_object), 1);
        EXPECT_EQ(pickup->getNameOfItem(), "AK-47");
        pickup_object->send("PickUpItem");
        EXPECT_EQ(guns[2]->values().reserve, c.reserve_after);
        EXPECT_EQ(heard(c.sound), 1);
        // The sum rules out both sounds playing for one use. The counts are per row, so they
        // depend on build starting with an empty sound log.
        EXPECT_EQ(heard("pickup") + heard("full"), 1);
        EXPECT_EQ(indicator->kind_of(*pickup_object), -1) << "unregistered in every case";
        engine.advance(kFrame);
        EXPECT_EQ(pickup_stays(), c.stays);
    }
    // The last event belongs to the last row, so this is the full sound, heard from where build
    // put the pickup.
    const auto& heard_at = eng::audio(engine).log().events().back().placement;
    EXPECT_EQ(heard_at.position, (Vec3{0, 0.5f, 2}));
    EXPECT_EQ(heard_at.max_distance, 500);
}

TEST_F(Pickups, APickupThatGoesWhenTakenAsksForItsOwnReticle) {
    auto picture = std::make_shared<eng::Sprite>();
    for (bool remove_on_use : {true, false}) {
        build([&](std::vector<fps::Weapon*>&, game::WeaponPickup& p, fps::WeaponInventory&) {
            p.weaponPickupReticle = picture;
            p.removeOnUse = remove_on_use;
        });
        EXPECT_EQ(pickup->reticle(), remove_on_use ? picture : nullptr) << remove_on_use;
    }
}

TEST_F(Pickups, ATopUpNearTheIntegerLimitSaturates) {
    build([&](std::vector<fps::Weapon*>& g, game::WeaponPickup&, fps::WeaponInventory&) {
        g[2]->weapon_values.owned = true;
        // Adding 30 to INT_MAX - 10 would overflow a signed int, which is undefined behaviour in
        // C++. Clamping after the addition would be too late, so the room left, here 10, has to be
        // worked out first.
        g[2]->weapon_values.max_reserve = INT_MAX;
        g[2]->weapon_values.reserve = INT_MAX - 10;
    });
    pickup_object->send("PickUpItem");
    EXPECT_EQ(guns[2]->values().reserve, INT_MAX);
}

TEST_F(Pickups, ANewGunAtTheCarryLimitTakesThePlaceOfAnother) {
    struct Case {
        const char* what;
        bool current_droppable;
        bool remove_on_use;
        int given_up;  // slot that is no longer owned
        bool dropped;  // a copy of it lies in the level
        bool stays;
    };
    // Slots 0 and 1 are owned and slot 0 is current. Row one gives up slot 0; in row two slot 0
    // can't be dropped, so slot 1 goes. In row three the pickup remains, so slot 0 is lost without
    // leaving a copy.
    const Case cases[] = {
        {"a droppable current gun is dropped", true, true, 0, true, false},
        {"an undroppable current gun keeps its place; the next droppable one goes", false, true, 1, true, false},
        {"a pickup that stays takes the current gun away without a copy", true, false, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build([&](std::vector<fps::Weapon*>& g, game::WeaponPickup& p, fps::WeaponInventory& inv) {
            g[1]->weapon_values.owned = true;
            g[0]->weapon_values.droppable = c.current_droppable;
            inv.carry_limit_value = 2;
            p.removeOnUse = c.remove_on_use;
        });
        ASSERT_EQ(inventory->carried_count(), 2);
        pickup_object->send("PickUpItem");
        // Selecting the new gun takes switch_time; the extra 0.1 s makes sure the switch has ended
        // before the current index is read.
        run(inventory->switch_time + 0.1f);
        EXPECT_TRUE(guns[2]->values().owned);
        EXPECT_EQ(guns[2]->values().drop_leaves_copy, !c.remove_on_use);
        EXPECT_FALSE(guns[static_cast<std::size_t>(c.given_up)]->values().owned);
        EXPECT_EQ(tracer->copies, c.dropped ? 1 : 0);
        EXPECT_EQ(inventory->current_index(), 2) << "the new gun is selected";
        EXPECT_EQ(inventory->carried_count(), 2);
        EXPECT_EQ(pickup_stays(), c.stays);
    }
}

TEST_F(Pickups, ADroppedGunGoesAfterItsStayTimeUnlessTaken) {
    build({});
    // The routine is started by hand with a stay of 30 s. The checks at 29.9 s and 30.1 s bracket
    // that moment.
    pickup->start_routine(pickup->DestroyWeapon(30));
    run(29.9f);
    EXPECT_TRUE(pickup_stays());
    run(0.2f);
    EXPECT_FALSE(pickup_object);
}

TEST_F(Pickups, WhatIsStuckInAPickupIsLetGoBeforeItGoes) {
    // Both ways a pickup can go are tried. Each wait outlasts its own removal: a stay of 1 s is
    // over well within 1.2 s.
    const struct {
        const char* what;
        std::function<void(game::WeaponPickup&)> remove;
        float wait;
    } cases[] = {
        {"taken", [](game::WeaponPickup& p) { p.object().send("PickUpItem"); }, 0.1f},
        {"removed after its stay time", [](game::WeaponPickup& p) { p.start_routine(p.DestroyWeapon(1)); }, 1.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Ref<eng::Object> pool, hole, hidden_hole, arrow;
        build([&](std::vector<fps::Weapon*>&, game::WeaponPickup& p, fps::WeaponInventory&) {
            pool = engine.create_object("EffectPool");
            // One hole stays visible and the other is hidden below, so a release that looks at
            // active children only would lose the hidden one along with the pickup.
            for (auto* ref : {&hole, &hidden_hole}) {
                *ref = engine.create_object("BulletHole", &p.object());
                (*ref)->add_component<fps::BulletHole>()->pool = pool.get();
            }
            hidden_hole->set_active(false);
            arrow = engine.create_object("Arrow", &p.object());
            // Kinematic and trigger are the state of an arrow that is stuck. Both must be undone
            // on release, or it would hang in the air and pass through things.
            arrow->add_component<eng::RigidBody>()->is_kinematic = true;
            arrow->add_component<eng::BoxCollider>()->is_trigger = true;
            arrow->add_component<fps::Arrow>();
        });
        c.remove(*pickup);
        run(c.wait);
        EXPECT_FALSE(pickup_object);
        for (auto* h : {&hole, &hidden_hole}) {
            ASSERT_TRUE(*h) << "a bullet hole outlives the pickup";
            // Holes go back under their pool and are switched off, whereas the arrow below becomes
            // a free object that falls and can be picked up.
            EXPECT_EQ((*h)->parent(), pool.get());
            EXPECT_FALSE((*h)->active_self());
        }
        ASSERT_TRUE(arrow);
        EXPECT_EQ(arrow->parent(), nullptr);
        EXPECT_TRUE(arrow->compare_tag("Usable"));
        EXPECT_FALSE(arrow->get_component<eng::RigidBody>()->is_kinematic);
        EXPECT_FALSE(arrow->get_component<eng::BoxCollider>()->is_trigger);
        EXPECT_TRUE(arrow->get_component<fps::Arrow>()->falling);
    }
}

TEST_F(Pickups, APickupWhoseGunThePlayerLacksStaysAndSaysWhy) {
    // The guns are numbered 10 to 12, so 99 matches none of them. The pickup must stay registered
    // with the indicator as well as stay in the level.
    build([](std::vector<fps::Weapon*>&, game::WeaponPickup& p, fps::WeaponInventory&) { p.weaponNumber = 99; });
    pickup_object->send("PickUpItem");
    engine.advance(kFrame);
    EXPECT_TRUE(pickup_stays());
    EXPECT_EQ(indicator->kind_of(*pickup_object), 1);
    bool said = false;
    for (auto& l : engine.log().lines()) said = said || l.text.find("no weapon number 99") != std::string::npos;
    EXPECT_TRUE(said);
}

}  // namespace
}  // namespace combat_test
