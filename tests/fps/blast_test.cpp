// Explosives, mines and the package's own characters: who is alerted, who is hurt and by how much, and
// the gun a dead character drops.
#include <algorithm>

#include "fps/explosive.h"
#include "fps/mine.h"
#include "fps/npc_body.h"
#include "tests/fps/fps_fixture.h"

namespace {

using namespace fps_test;

class BlastTest : public FpsTest {
protected:
    // The box collider lets a shot's ray strike the barrel. The damage delay of 0.5 s is 30 frames
    // at 1/60 s, which is why the tests run 40 frames after detonate() before they look at the
    // hits.
    fps::Explosive* barrel(Vec3 at, float damage = 100, float radius = 10) {
        eng::Object* o = engine.create_object("barrel");
        o->set_position(at);
        o->add_component<eng::BoxCollider>()->size = {0.8f, 1.2f, 0.8f};
        auto* e = o->add_component<fps::Explosive>();
        e->explosion_damage = damage;
        e->blast_radius = radius;
        e->damage_delay = 0.5f;
        return e;
    }
};

TEST_F(BlastTest, AnExplosiveAlertsAtOnceAndHurtsWithFalloffAfterItsDelay) {
    ground();
    fps::Explosive* e = barrel({0, 1, 0});
    struct Case {
        const char* what;
        Vec3 at;
        int layer;
        int alerts;
        float damage;  // 0: not hurt
    };
    // Damage falls off linearly with distance, as 100 × (1 - distance / 10): 3 units give 70,
    // while 9.95 units give 0.5, which is under 1 and therefore dropped. The alert has a reach of
    // its own, 50 units, and ignores the layer, so the part on layer 0 is alerted but not hurt.
    const Case cases[] = {
        {"close", {0, 1, 3}, fps::hit_receiver_layer, 1, 70},
        {"falloff below 1.0", {0, 1, 9.95f}, fps::hit_receiver_layer, 1, 0},
        {"not on layer 13", {3, 1, 0}, 0, 1, 0},
        {"outside the blast, within 50", {0, 1, 40}, fps::hit_receiver_layer, 1, 0},
        {"beyond 50", {0, 1, 60}, fps::hit_receiver_layer, 0, 0},
    };
    // Filled in the order of the table, so parts[i] belongs to cases[i] in both loops below.
    std::vector<DamageRecorder*> parts;
    for (const Case& c : cases) parts.push_back(part(c.what, c.at, c.layer));
    // A frame passes first so that the physics world knows the new colliders before the blast
    // looks for them.
    frame();
    e->detonate();
    // No frame runs between detonate() and these checks, so the alerts must have been sent within
    // that call, and no damage yet.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i]->alerts, cases[i].alerts) << cases[i].what;
        EXPECT_TRUE(parts[i]->hits.empty()) << cases[i].what << ": hurt before the damage delay";
    }
    frames(40);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Case& c = cases[i];
        if (c.damage == 0) {
            EXPECT_TRUE(parts[i]->hits.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(parts[i]->hits.size(), 1u) << c.what;
        EXPECT_NEAR(parts[i]->hits[0].dmg, c.damage, 1e-3f) << c.what;
        EXPECT_TRUE(eng::approx_equal(parts[i]->hits[0].dir, c.at - Vec3{0, 1, 0}, 1e-4f))
            << c.what << ": the direction is the offset, not normalised";
    }
    EXPECT_FALSE(engine.find("barrel")) << "the explosive is gone";
}

TEST_F(BlastTest, AWallShieldsButTheTargetsOwnBodyPartsDoNot) {
    fps::Explosive* e = barrel({0, 1, 0});
    // Spans z from 2.75 to 3.25, across the straight line from the barrel to the part at z = 5,
    // which is well within the radius of 10.
    wall({0, 1, 3}, {4, 4, 0.5f});
    DamageRecorder* hidden = part("hidden", {0, 1, 5});
    eng::Object* enemy = engine.create_object("enemy");
    DamageRecorder* torso = part("torso", {-4, 1, 0}, fps::hit_receiver_layer, "Body", enemy);
    // Torso and arm are spheres of radius 0.3 centred 0.6 apart, so the line from the barrel to
    // the arm runs through the torso. Their shared parent is what sets this apart from the wall
    // case.
    DamageRecorder* arm = part("arm", {-4.6f, 1, 0}, fps::hit_receiver_layer, "Untagged", enemy);
    frame();
    e->detonate();
    frames(40);
    EXPECT_TRUE(hidden->hits.empty());
    EXPECT_EQ(torso->hits.size(), 1u);
    EXPECT_EQ(arm->hits.size(), 1u) << "behind its own torso";
}

TEST_F(BlastTest, EveryColliderInReachIsHitAndOnlyExplosivesDropHitsBelowOne) {
    // One object with two colliders: the blast reaches each, each with its own distance's damage.
    fps::Explosive* e = barrel({0, 1, 0}, 100, 10);
    // The part's own sphere is 3 units from the barrel and the second one, offset by 2, is 5 units
    // away. With a radius of 10 that makes 70 and 50.
    DamageRecorder* body = part("two colliders", {0, 1, 3});
    auto* second = body->object().add_component<eng::SphereCollider>();
    second->radius = 0.3f;
    second->center = {0, 0, 2};  // 5 units from the barrel
    frame();
    e->detonate();
    frames(40);
    ASSERT_EQ(body->hits.size(), 2u) << "one hit per collider";
    std::vector<float> dmg{body->hits[0].dmg, body->hits[1].dmg};
    // Sorted so that the test does not depend on the order in which the blast reaches the two
    // colliders.
    std::sort(dmg.begin(), dmg.end());
    EXPECT_NEAR(dmg[0], 50, 1e-3f);
    EXPECT_NEAR(dmg[1], 70, 1e-3f);

    // A mine passes on its full damage, however small.
    eng::Object* o = engine.create_object("mine");
    // Has no collider, because the test calls detonate() directly instead of having something step
    // on it.
    auto* mine = o->add_component<fps::Mine>();
    mine->radius = 2;
    mine->explosion_damage = 0.5f;
    DamageRecorder* near = part("near the mine", {0, 0, 1});
    frame();
    mine->detonate();
    // Checked straight after detonate() with no frame between: a mine deals its damage within the
    // call, unlike the explosive with its delay.
    ASSERT_EQ(near->hits.size(), 1u) << "the 1.0 threshold is the explosives' rule";
    EXPECT_FLOAT_EQ(near->hits[0].dmg, 0.5f);
}

TEST_F(BlastTest, ShootingABarrelSetsItOffAndItHurtsThePlayer) {
    Rig r = rig();
    StatusRecorder* game = status();
    // Placed in the line of fire 4 units from the eye, with a blast radius of 8, so the player is
    // caught by it but not at its centre. The remaining health is therefore only bounded between 0
    // and 100.
    fps::Explosive* e = barrel(r.look->object().position() + Vec3{0, 0, 4}, 100, 8);
    frame();
    r.input->Fire_UI(true);
    frames(3);
    r.input->Fire_UI(false);
    EXPECT_TRUE(e->detonated());
    frames(40);
    // Exactly one report is expected: a single blast must not reach the player's health more than
    // once.
    ASSERT_EQ(game->health.size(), 1u);
    EXPECT_LT(game->health[0], 100);
    EXPECT_GT(game->health[0], 0);
}

TEST_F(BlastTest, AMineHurtsWithFullDamageWithinOneAndAHalfRadiiAndAlertsNobody) {
    eng::Object* o = engine.create_object("mine");
    auto* mine = o->add_component<fps::Mine>();
    mine->radius = 2;
    mine->explosion_damage = 150;
    // The reach is 1.5 × 2 = 3 units. This part's centre at 2.9 lies inside and still takes the
    // full 150; the other, at 3.4 with a radius of 0.3, begins at 3.1 and is out of reach
    // altogether.
    DamageRecorder* inside = part("inside", {0, 0, 2.9f});
    DamageRecorder* outside = part("outside", {0, 0, 3.4f});
    frame();
    mine->detonate();
    ASSERT_EQ(inside->hits.size(), 1u);
    EXPECT_FLOAT_EQ(inside->hits[0].dmg, 150);
    EXPECT_TRUE(outside->hits.empty());
    EXPECT_EQ(inside->alerts + outside->alerts, 0);
}

TEST_F(BlastTest, APlayerSteppingOnAMineSetsItOff) {
    Rig r = rig();
    eng::Object* o = engine.create_object("mine");
    o->set_position({0, 0.1f, 3});
    auto* trigger = o->add_component<eng::SphereCollider>();
    trigger->radius = 0.5f;
    trigger->is_trigger = true;
    o->add_component<fps::Mine>();
    // A Ref turns false once its object is destroyed, whereas the raw pointer would dangle after
    // the mine has gone off.
    eng::Ref<eng::Object> mine = o;
    // Stick fully forward for 90 frames, 1.5 s, walks the player along z into the trigger, which
    // starts at 2.5.
    r.joystick->set_axes(0, 1);
    frames(90);
    EXPECT_FALSE(mine) << "it went off and is gone";
    EXPECT_LT(r.body->hit_points(), 100);
}

TEST_F(BlastTest, ADeadCharacterDropsItsGunWhichRemovesItselfAfterTheStayTime) {
    struct Case {
        float stay;
        std::vector<float> removals;
    };
    const Case cases[] = {{30, {30}}, {0, {}}};
    for (const Case& c : cases) {
        // Each row has its own engine, so clock and objects start afresh and nothing dropped in
        // one row is seen in the other.
        eng::Engine e;
        eng::Object* npc = e.create_object("npc");
        auto* body = npc->add_component<fps::NpcBody>();
        eng::Object* gun = e.create_object("gun", npc);
        gun->set_active(false);
        auto* pickup = gun->add_component<PickupRecorder>();
        body->gun = gun;
        body->gun_stay_time = c.stay;
        // The first 60 must leave the character alive and the second must kill it, so the test
        // needs its hit points to be above 60 and at most 120.
        body->take_hit({60});
        EXPECT_EQ(gun->parent(), npc) << "alive: still holding it";
        body->take_hit({60});
        EXPECT_TRUE(body->dead());
        EXPECT_EQ(gun->parent(), nullptr);
        EXPECT_TRUE(gun->active_self());
        // A stay time of 30 passes 30 to DestroyWeapon once; a stay time of 0 means the call is
        // not made and the gun remains.
        EXPECT_EQ(pickup->removals, c.removals);
        eng::Ref<eng::Object> dropped = gun;
        // 310 steps of 0.1 s make 31 s, just past the 30 s wait inside the recorder's
        // DestroyWeapon routine.
        for (int i = 0; i < 31 * 10; ++i) e.advance(0.1f);
        EXPECT_EQ(static_cast<bool>(dropped), c.stay == 0) << "stay " << c.stay;
    }
}

}  // namespace
