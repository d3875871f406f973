// The weapon loadout on the player package's real weapon inventory: the bought guns three seconds in,
// the sniper rifle a second after the level asks for it, the HUD read-outs and ammunition for an ad.
#include <climits>

#include "fps/weapon.h"
#include "fps/weapon_inventory.h"
#include "game/combat/gun_data_manager.h"
#include "platform/engine/ui.h"
#include "tests/game/combat_fixture.h"

namespace combat_test {
namespace {

// The ad waterfall's two requests, as they arrive on "Main Camera".
class AdRequests : public eng::Component {
public:
    int loads = 0;
    int shows = 0;
    void LoadAd() { ++loads; }
    void ShowAd(bool) { ++shows; }
    // The type is local to this test, so the loadout can reach the two operations only through the
    // names registered here.
    static void describe(eng::TypeBuilder<AdRequests>& t) {
        t.name("CombatAdRequests");
        t.op("LoadAd", &AdRequests::LoadAd);
        t.op("ShowAd", &AdRequests::ShowAd);
        t.state("loads", &AdRequests::loads);
        t.state("shows", &AdRequests::shows);
    }
};

constexpr int kSlots = 8;
constexpr int kMaxReserve = 120;
// Slots run from 0 to 7, so -1 cannot collide with one; slot() turns it into the grenade weapon.
constexpr int kGrenade = -1;  // the grenade weapon, in checks

// Eight weapon slots (only slot 0, the pistol, owned: 12 in the gun, 90 in reserve) and the grenade
// weapon; the loadout with its HUD; "Main Camera" taking ad requests.
class Loadout : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        // Must be registered before build() adds the component to "Main Camera".
        eng::register_type<AdRequests>();
    }
    // Replaces the whole world, so pointers taken from an earlier build no longer hold. Each key
    // is stored as 1, the form in which a purchase is recorded.
    void build(const std::vector<const char*>& keys) {
        clear_world();
        // Comes after clear_world, which deletes all preferences, and before the first frame, so
        // the loadout starts with the purchases in place.
        for (const char* k : keys) engine.prefs().set_int(k, 1);
        engine.begin_build();
        eng::Object* weapons = engine.create_object("Weapons");
        inventory = weapons->add_component<fps::WeaponInventory>();
        // The old entries point into the world that was just destroyed.
        guns.clear();
        for (int i = 0; i < kSlots; ++i) {
            auto* w = engine.create_object("Gun" + std::to_string(i), weapons)->add_component<fps::Weapon>();
            w->weapon_values.weapon_number = i;
            w->weapon_values.max_reserve = kMaxReserve;
            // Replaces all the values at once: number 0, owned, 12 in the gun, filled to 30 by a
            // reload, 90 in reserve and the usual maximum.
            if (i == 0) w->weapon_values = {0, true, 12, 30, 90, kMaxReserve};
            // Weapons are added in slot order, so a position in this list, in guns and in GunIcons
            // means the same gun.
            inventory->weapons.emplace_back(&w->object());
            guns.push_back(w);
        }
        grenade = engine.create_object("Grenade", weapons)->add_component<fps::Weapon>();
        grenade->weapon_values.max_reserve = 5;
        inventory->grenade = &grenade->object();

        eng::Object* hud = engine.create_object("HUD");
        loadout = hud->add_component<game::GunDataManager>();
        loadout->GunBullets = engine.create_object("Bullets", hud)->add_component<eng::Text>();
        loadout->grenadesTxt = engine.create_object("Grenades", hud)->add_component<eng::Text>();
        loadout->GunImage = engine.create_object("GunImage", hud)->add_component<eng::Image>();
        loadout->GrenadeBtnObj = engine.create_object("GrenadeButton", hud);
        loadout->netPanel = engine.create_object("NoNetwork", hud);
        // Hidden from the start, so a visible panel later proves that the loadout showed it.
        loadout->netPanel->set_active(false);
        for (int i = 0; i < kSlots; ++i) {
            auto icon = std::make_shared<eng::Sprite>();
            icon->name = "icon" + std::to_string(i);
            loadout->GunIcons.push_back(icon);
        }
        ads = engine.create_object("Main Camera")->add_component<AdRequests>();
        engine.end_build();
        // The engine's clock keeps running from case to case, so run_to measures from this moment
        // and not from zero.
        built_at = engine.time();
    }
    const fps::WeaponValues& slot(int i) const { return i == kGrenade ? grenade->values() : guns[static_cast<std::size_t>(i)]->values(); }
    // Runs until time seconds after the build.
    void run_to(double time) {
        while (engine.time() < built_at + time - 1e-6) engine.advance(kFrame);
    }

    fps::WeaponInventory* inventory = nullptr;
    std::vector<fps::Weapon*> guns;
    fps::Weapon* grenade = nullptr;
    game::GunDataManager* loadout = nullptr;
    AdRequests* ads = nullptr;
    double built_at = 0;
};

TEST_F(Loadout, BoughtGunsArriveThreeSecondsInAndTheSniperRifleASecondAfterTheLevelAsks) {
    enum class Ask { None, Sniper };
    // The checks of a case must be in order of time: run_to cannot go back, and an earlier time
    // would silently test the present state.
    struct Check {
        double time;
        int slot;
        bool owned;
        int magazine, reserve;
    };
    struct Case {
        const char* what;
        std::vector<const char*> keys;
        Ask ask;
        std::vector<Check> checks;
        int current;  // at the end
    };
    // The pistol's 130 is its 90 plus the 40 bullets added at the start, and lies above its
    // maximum of 120. Bought guns come with an empty magazine and a full reserve. In the last case
    // the rifle first has the 5 rounds the level asked for and then, after three seconds, the
    // purchase raises it to 120.
    const Case cases[] = {
        {"nothing bought", {}, Ask::None, {{3.5, 0, true, 12, 130}, {3.5, 4, false, 0, 0}, {3.5, kGrenade, false, 0, 0}}, 0},
        {"the MP5 bought", {"MP5"}, Ask::None, {{2.9, 4, false, 0, 0}, {3.1, 4, true, 0, kMaxReserve}, {3.1, 3, false, 0, 0}}, 0},
        {"everything unlocked, the MP5 too", {"UnlockAllGuns", "MP5"}, Ask::None,
         {{3.1, 1, true, 0, kMaxReserve}, {3.1, 4, true, 0, kMaxReserve}, {3.1, 7, true, 0, kMaxReserve}, {3.1, 0, true, 12, 130}}, 0},
        {"grenades bought", {"Grenades"}, Ask::None, {{3.1, kGrenade, true, 0, 5}}, 0},
        {"a sniper level without the rifle", {}, Ask::Sniper,
         {{0.9, 7, false, 0, 0}, {1.5, 7, true, 0, 5}, {3.5, 7, true, 0, 5}}, 7},
        {"a sniper level with the rifle bought", {"SniperRifle"}, Ask::Sniper,
         {{1.5, 7, true, 0, 5}, {2.9, 7, true, 0, 5}, {3.1, 7, true, 0, kMaxReserve}}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build(c.keys);
        // As the level controller asks when it is created, before the loadout's start.
        if (c.ask == Ask::Sniper) engine.find_component<game::WeaponLoadout>()->setWeapon(7, 5);
        for (const Check& k : c.checks) {
            // Times are picked on both sides of an event: 2.9 and 3.1 around the purchases, 0.9
            // and 1.5 around the sniper rifle.
            run_to(k.time);
            SCOPED_TRACE("slot " + std::to_string(k.slot) + " at " + std::to_string(k.time) + " s");
            EXPECT_EQ(slot(k.slot).owned, k.owned);
            EXPECT_EQ(slot(k.slot).magazine, k.magazine);
            EXPECT_EQ(slot(k.slot).reserve, k.reserve);
        }
        // Brings every case to the same moment, past all deliveries, before the final state is
        // compared.
        run_to(3.5);
        EXPECT_EQ(inventory->current_index(), c.current);
        EXPECT_EQ(loadout->GrenadeBtnObj->active_self(), slot(kGrenade).owned);
        // The log was cleared by build(), so a match can come only from this case's request.
        EXPECT_EQ(engine.log().contains("7   5"), c.ask != Ask::None);
    }
}

TEST_F(Loadout, TheStartsBonusBulletsSaturateAtTheIntegerLimit) {
    build({});
    // A copy is edited and handed back through set_values, since values() is the read side.
    fps::WeaponValues v = guns[0]->values();
    v.max_reserve = INT_MAX;
    // Five below the limit, so adding the bonus of 40 with plain int arithmetic would overflow,
    // which is undefined behaviour in C++.
    v.reserve = INT_MAX - 5;
    guns[0]->set_values(v);
    engine.advance(kFrame);  // the loadout's start adds its bonus to the current gun
    EXPECT_EQ(slot(0).reserve, INT_MAX);
}

TEST_F(Loadout, TheHudShowsTheCurrentGunsCountsPictureAndGrenades) {
    build({"MP5", "Grenades"});
    run_to(0.1);
    EXPECT_EQ(loadout->GunBullets->text, "12/130") << "the start's 40 bullets included";
    // The reload moves 18 rounds: 12 + 18 = 30 in the gun and 130 - 18 = 112 in reserve. A text
    // such as "30/130" would mean that one count was refreshed without the other.
    guns[0]->start_reload();
    run_to(2);
    EXPECT_EQ(loadout->GunBullets->text, "30/112") << "both counts of the reload together";
    run_to(3.1);
    EXPECT_EQ(loadout->grenadesTxt->text, "5");
    // select_weapon returns a routine, which makes progress only once it has been started on the
    // inventory.
    inventory->start_routine(inventory->select_weapon(4));
    run_to(4);
    EXPECT_EQ(loadout->GunBullets->text, "0/120");
    // Stops here if no picture was set, because the next line dereferences it.
    ASSERT_TRUE(loadout->GunImage->sprite);
    EXPECT_EQ(loadout->GunImage->sprite->name, "icon4");
}

TEST_F(Loadout, AmmunitionForAnAdComesAtOnceOnlineAndANoticeShowsOffline) {
    struct Case {
        bool online;
        int presses;
        int reserve_added;
        int shows;
    };
    // Two presses online must give 2 × 40 = 80 rounds. Offline, one press adds none and shows no
    // ad, yet still makes its two load requests.
    for (const Case c : {Case{true, 2, 80, 2}, Case{false, 1, 0, 0}}) {
        SCOPED_TRACE(c.online ? "online" : "offline");
        build({});
        // Set in both cases, because clear_world does not reset the device and the earlier setting
        // would carry over.
        engine.device().reachability = c.online ? eng::Reachability::ViaCarrierData : eng::Reachability::NotReachable;
        // Lets the start's 40 bullets arrive first, so they are already part of before and are not
        // mistaken for the ad's reward.
        run_to(0.1);
        const int before = slot(0).reserve;
        for (int i = 0; i < c.presses; ++i) loadout->getBullets();
        EXPECT_EQ(slot(0).reserve - before, c.reserve_added);
        EXPECT_EQ(ads->shows, c.shows);
        EXPECT_EQ(ads->loads, 2 * c.presses);
        EXPECT_EQ(loadout->netPanel->active_self(), !c.online);
        EXPECT_EQ(engine.log().contains("Error. Check internet connection!"), !c.online);
        // The press came at 0.1, so 1.4 and 1.6 seconds after it fall on either side of the moment
        // the notice closes.
        run_to(0.1 + 1.4);
        EXPECT_EQ(loadout->netPanel->active_self(), !c.online);
        run_to(0.1 + 1.6);
        EXPECT_FALSE(loadout->netPanel->active_self()) << "the notice shows for 1.5 seconds";
    }
}

}  // namespace
}  // namespace combat_test
