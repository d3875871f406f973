// Weapon firing: what a shot's ray reaches and in which order, the impact noise and effects, melee
// blows and reloading.
#include "fps/impact_effects.h"
#include "fps/hits.h"
#include "fps/stuck.h"
#include "tests/fps/fps_fixture.h"

namespace {

using namespace fps_test;

// One of the package's own damage receivers, writing down when it is reached.
class OwnReceiver : public fps::ShotTarget {
public:
    // Must be set before the first hit: take_hit() uses it without a null check, whereas
    // DamageRecorder treats its own order pointer as optional.
    std::vector<std::string>* order = nullptr;
    void take_hit(const fps::Hit&) override { order->push_back("package"); }
};

class FiringTest : public FpsTest {
protected:
    // Holds the fire button until the current weapon has attacked once more.
    void shoot_once(Rig& r) {
        // The cast holds because rig() fills the inventory with fps::Weapon components.
        auto* w = static_cast<fps::Weapon*>(r.inventory->current_weapon());
        const int before = w->attacks();
        r.input->Fire_UI(true);
        // Watches the attack counter instead of assuming a fire rate. The limit of 60 frames, one
        // second, keeps a gun that does not fire from hanging the test; the helper then returns
        // quietly and the caller's checks have to notice. The frame after the release lets the
        // button state be seen as up before the next shot.
        for (int i = 0; i < 60 && w->attacks() == before; ++i) frame();
        r.input->Fire_UI(false);
        frame();
    }
    // Measured from the camera along +z, so it is the line of fire only while the player keeps the
    // facing rig() gave it.
    Vec3 ahead(Rig& r, float distance) { return r.look->object().position() + Vec3{0, 0, distance}; }
};

TEST_F(FiringTest, AShotOnAHitColliderOfLayer13ReachesApplyDamageWithTheWeaponsDamage) {
    Rig r = rig();
    r.guns[0]->damage = 34;
    struct Case {
        const char* what;
        int layer;
        const char* tag;
        std::size_t hits;
    };
    // The first two rows expect the same 34, so the tag does not change the damage at this point.
    // In the last row the receiver is present and in the line of fire, but its layer keeps the
    // shot from calling it.
    const Case cases[] = {
        {"head on layer 13", fps::hit_receiver_layer, "Head", 1},
        {"body on layer 13", fps::hit_receiver_layer, "Body", 1},
        {"same router on another layer", 0, "Head", 0},
    };
    for (const Case& c : cases) {
        eng::Object* enemy = engine.create_object("enemy");
        DamageRecorder* head = part("head", ahead(r, 10), c.layer, c.tag, enemy);
        shoot_once(r);
        ASSERT_EQ(head->hits.size(), c.hits) << c.what;
        if (c.hits) {
            EXPECT_FLOAT_EQ(head->hits[0].dmg, 34) << c.what;
            EXPECT_TRUE(eng::approx_equal(head->hits[0].dir, {0, 0, 1}, 1e-4f)) << c.what;
        }
        // The next row puts its target in the same spot, so this one has to be gone first or it
        // could take the shot.
        engine.destroy(enemy);
        frame();
    }
}

TEST_F(FiringTest, ThePackagesOwnReceiversComeFirst) {
    Rig r = rig();
    std::vector<std::string> order;
    DamageRecorder* router = part("barrel", ahead(r, 5));
    router->order = &order;
    // Added after the router yet expected first, so the order comes from the kind of receiver and
    // not from the order of the components. Both write into the same list, which makes the
    // sequence visible.
    router->object().add_component<OwnReceiver>()->order = &order;
    shoot_once(r);
    EXPECT_EQ(order, (std::vector<std::string>{"package", "Damage.ApplyDamage"}));
}

TEST_F(FiringTest, AMeleeBlowLandsAfterItsSwingDelayWithTheMeleeDamage) {
    Rig r = rig();
    fps::Weapon& knife = *r.guns[0];
    // These three values are all the test changes to make a gun from rig() strike instead of
    // shoot. The delay of 0.3 s is 18 frames: nothing may have landed after 12, and exactly one
    // blow after 22.
    knife.weapon_values.melee_swing_delay = 0.3f;
    knife.melee_damage = 60;
    knife.melee_range = 2;
    // At 1.5 units it is inside the melee range of 2.
    DamageRecorder* near = part("near", ahead(r, 1.5f));
    r.input->Fire_UI(true);
    frames(12);  // 0.2 s
    EXPECT_TRUE(near->hits.empty());
    frames(10);
    r.input->Fire_UI(false);
    ASSERT_EQ(near->hits.size(), 1u);
    EXPECT_FLOAT_EQ(near->hits[0].dmg, 60);
    EXPECT_EQ(knife.values().magazine, 30) << "a blow uses no ammunition";
}

// A bullet that strikes a wall 8 units from an enemy alerts it; 12 units away it does not.
TEST_F(FiringTest, AnImpactAlertsTheRoutersWithinTenUnitsWithoutHurtingThem) {
    Rig r = rig();
    // One unit thick and centred at 20.5, so its near face, where the bullet strikes, is at 20.
    wall(ahead(r, 20.5f), {10, 10, 1});
    const Vec3 impact = ahead(r, 20);
    // The offset of 8 and 1 gives a distance of about 8.06, within ten; the other part, offset by
    // 8 and 9, is about 12.04 away. Both stand 8 units to the side, clear of the bullet's path.
    DamageRecorder* close = part("close", impact + Vec3{-8, 0, -1});
    DamageRecorder* far = part("far", impact + Vec3{8, 0, -9});
    shoot_once(r);
    EXPECT_EQ(close->alerts, 1);
    EXPECT_EQ(far->alerts, 0);
    EXPECT_TRUE(close->hits.empty());
}

TEST_F(FiringTest, FleshImpactsOnHeadsBodiesAndTheNpcsLayer) {
    Rig r = rig();
    auto* effects = engine.create_object("effects")->add_component<fps::ImpactEffects>();
    // A NamedTemplate copy carries the template's name, so finding "flesh" or "surface" in the
    // engine tells which effect the shot made.
    effects->flesh_effect = std::make_shared<NamedTemplate>("flesh");
    effects->surface_effect = std::make_shared<NamedTemplate>("surface");
    struct Case {
        const char* what;
        const char* tag;
        int layer;
        const char* effect;
    };
    // Flesh is chosen by either tag or by the NPCs layer alone; a target with none of these gets
    // the surface effect.
    const Case cases[] = {
        {"head", "Head", 0, "flesh"},
        {"body", "Body", 0, "flesh"},
        {"layer NPCs", "Untagged", eng::layer_from_name("NPCs"), "flesh"},
        {"a crate", "Untagged", 0, "surface"},
    };
    for (const Case& c : cases) {
        eng::Object* target = wall(ahead(r, 6), {1, 1, 1});
        target->set_tag(c.tag);
        target->set_layer(c.layer);
        shoot_once(r);
        EXPECT_TRUE(engine.find(c.effect)) << c.what;
        if (std::string(c.effect) == "surface") {
            eng::Object* hole = engine.find("surface");
            ASSERT_TRUE(hole);
            EXPECT_EQ(hole->parent(), target) << "a bullet hole sticks to what it hit";
            EXPECT_TRUE(hole->get_component<fps::BulletHole>());
            // It is on a pickup-like target that goes: let go first, it lands in the effects' pool.
            hole->get_component<fps::BulletHole>()->return_to_pool();
            // Off the target and under the effects object, the hole no longer depends on the
            // target, which is destroyed a few lines further down.
            EXPECT_EQ(hole->parent(), &effects->object());
            EXPECT_FALSE(hole->active_self());
        }
        engine.destroy(target);
        // Effects are cleared along with the target, so the next row's search cannot be satisfied
        // by what this row left.
        for (auto* o : {engine.find("flesh"), engine.find("surface")}) engine.destroy(o);
        frame();
    }
}

TEST_F(FiringTest, ReloadMovesBulletsFromTheReserveIntoTheMagazine) {
    Rig r = rig();
    fps::Weapon& gun = *r.guns[0];
    struct Case {
        int magazine, reserve;
        int after_magazine, after_reserve;
    };
    // The magazine holds 30. From 10 with 5 in reserve, 20 are missing but just 5 can move, giving
    // 15 and 0. A full magazine or an empty reserve leaves both numbers as they were.
    const Case cases[] = {{0, 90, 30, 60}, {10, 5, 15, 0}, {30, 90, 30, 90}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        gun.weapon_values.magazine = c.magazine;
        gun.weapon_values.reserve = c.reserve;
        r.input->press_reload(true);
        frames(3);
        // Kept in a variable because the reload is over by the time it is compared; it is expected
        // to have started only in rows where the magazine changes.
        const bool started = gun.reloading();
        EXPECT_EQ(gun.values().magazine, c.magazine) << "the reload takes its time";
        // The reload time converted to frames at 60 per second, with five more as a margin for the
        // cut-off fraction and the start.
        frames(static_cast<int>(gun.reload_time * 60) + 5);
        EXPECT_EQ(started, c.after_magazine != c.magazine);
        EXPECT_EQ(gun.values().magazine, c.after_magazine);
        EXPECT_EQ(gun.values().reserve, c.after_reserve);
    }
}

TEST_F(FiringTest, FiringAnEmptyGunReloadsItFirst) {
    Rig r = rig();
    fps::Weapon& gun = *r.guns[0];
    gun.weapon_values.magazine = 0;  // as granted guns start
    DamageRecorder* target = part("target", ahead(r, 5));
    // The button stays down throughout: the first pull starts the reload and the held button then
    // fires, with 20 frames left over for the shots.
    r.input->Fire_UI(true);
    frames(static_cast<int>(gun.reload_time * 60) + 20);
    EXPECT_FALSE(target->hits.empty());
    // One reload takes 30 of the 90. The magazine is not checked, since the held button has
    // already begun to empty it.
    EXPECT_EQ(gun.values().reserve, 60);
}

}  // namespace
