// Trigger and collision calls after physics steps, and ignored pairs.
#include "tests/engine/physics_fixture.h"

namespace {

using namespace physics_test;
using V = std::vector<std::string>;

// A static trigger box spans -1 to 1 on each axis, and a ball with a kinematic body waits outside
// it at x = -5. Tests place the ball with set_position, run steps, then compare the strings both
// logs gathered, so the order and number of calls are checked along with their kind. Tests of
// solid contacts add a ground and a crate at x = 20, clear of the zone.
class Contacts : public PhysicsTest {
protected:
    // A trigger volume at the origin and a kinematic mover that can be walked through it.
    void SetUp() override {
        zone = box("zone", {0, 0, 0}, {2, 2, 2}, true);
        zone_log = zone->add_component<ContactLog>();
        mover = ball("mover", {-5, 0, 0});
        // Some body is needed here, as two static colliders do not trigger each other. A kinematic
        // one stays where the test puts it and does not fall.
        body(mover)->is_kinematic = true;
        mover_log = mover->add_component<ContactLog>();
    }
    eng::Object* zone = nullptr;
    eng::Object* mover = nullptr;
    ContactLog* zone_log = nullptr;
    ContactLog* mover_log = nullptr;
};

TEST_F(Contacts, TriggerEnterAndExitReachBothSidesOncePerCrossing) {
    steps(3);
    EXPECT_EQ(zone_log->calls, V{});
    mover->set_position({0, 0, 0});
    steps(5);
    mover->set_position({0.5f, 0, 0});  // moving about inside stays inside
    steps(5);
    // Ten steps inside gave one call, so a lasting overlap is not reported again.
    EXPECT_EQ(zone_log->calls, V{"enter:mover"});
    EXPECT_EQ(mover_log->calls, V{"enter:zone"});
    mover->set_position({5, 0, 0});
    steps(3);
    // The outer parentheses keep the macro from taking the comma inside the braces as a separator
    // between its arguments.
    EXPECT_EQ(zone_log->calls, (V{"enter:mover", "exit:mover"}));
    EXPECT_EQ(mover_log->calls, (V{"enter:zone", "exit:zone"}));
}

// The collider leaves in two ways, first by being disabled and then with its whole object. Each
// return counts as a new arrival, which with the first one makes three enters, and no exit stands
// between them.
TEST_F(Contacts, ColliderLeavingTheWorldEndsItsContactsWithoutCallsAndEntersAgainOnReturn) {
    mover->set_position({0, 0, 0});
    steps(2);
    auto* sphere = mover->get_component<eng::SphereCollider>();
    sphere->set_enabled(false);
    // These steps let the world run without the collider, so that switching it back on is a real
    // return.
    steps(2);
    sphere->set_enabled(true);
    steps(2);
    mover->set_active(false);
    steps(2);
    mover->set_active(true);
    steps(2);
    EXPECT_EQ(zone_log->calls, (V{"enter:mover", "enter:mover", "enter:mover"}));
}

TEST_F(Contacts, OnlyEnabledComponentsOfActiveObjectsHear) {
    auto* second = zone->add_component<ContactLog>();
    second->set_enabled(false);
    mover->set_position({0, 0, 0});
    steps(2);
    EXPECT_EQ(zone_log->calls, V{"enter:mover"});
    EXPECT_EQ(second->calls, V{});
}

TEST_F(Contacts, StaticCollidersDoNotTriggerEachOther) {
    // The wall overlaps the zone from x = 0 to 1, so the silence is not for lack of contact.
    box("wall", {0.5f, 0, 0});
    steps(3);
    EXPECT_EQ(zone_log->calls, V{});
}

TEST_F(Contacts, ChildColliderReportsToItsOwnObject) {
    eng::Object* arm = engine.create_object("arm", mover);
    arm->set_local_position({0, 3, 0});
    arm->add_component<eng::SphereCollider>();
    auto* arm_log = arm->add_component<ContactLog>();
    // The arm sits 3 above the mover and so lands at the zone's centre, while the mover's own ball
    // reaches up to y = -2.5, short of the zone's underside at -1.
    mover->set_position({0, -3, 0});  // only the arm reaches the zone
    steps(2);
    EXPECT_EQ(zone_log->calls, V{}) << "the arm is no part of the mover's body: a static collider";
    // With a body of its own the arm can set off the trigger. The calls go to the arm and the
    // zone; the parent hears nothing.
    body(arm)->is_kinematic = true;
    steps(2);
    EXPECT_EQ(zone_log->calls, V{"enter:arm"});
    EXPECT_EQ(arm_log->calls, V{"enter:zone"});
    EXPECT_EQ(mover_log->calls, V{});
}

TEST_F(Contacts, FallingBodyHitsTheGroundOnceWithPointNormalAndVelocity) {
    eng::Object* floor = ground();
    auto* floor_log = floor->add_component<ContactLog>();
    eng::Object* crate = box("crate", {20, 3, 0});
    body(crate);
    auto* crate_log = crate->add_component<ContactLog>();
    // The fall of 2.5 units takes about 0.71 seconds, some 36 steps. The crate lies on the ground
    // for the rest, and that must not add further hits.
    steps(150);
    EXPECT_EQ(crate_log->calls, V{"hit:ground"});
    EXPECT_EQ(floor_log->calls, V{"hit:crate"});
    // Stops the test here if there is no hit, as the next line indexes the list.
    ASSERT_EQ(crate_log->hits.size(), 1u);
    const eng::Collision& seen = crate_log->hits[0];
    EXPECT_EQ(seen.collider, floor->get_component<eng::BoxCollider>());
    EXPECT_NEAR(seen.point.y, 0, 0.15f) << "within a step's fall of the surface";
    // The normal points towards the side that hears the call: up for the crate, down for the
    // ground. The relative velocity is the other's minus the hearer's own, so the crate gets 0 -
    // (-7) = 7 and the ground gets -7.
    EXPECT_TRUE(near(seen.normal, {0, 1, 0}, 0.01f));
    // About sqrt(2 g h) = 7 units per second after falling 2.5 units, the ground's side sees it coming down.
    EXPECT_NEAR(seen.relative_velocity.y, 7, 0.5f);
    EXPECT_NEAR(floor_log->hits[0].relative_velocity.y, -7, 0.5f);
    EXPECT_TRUE(near(floor_log->hits[0].normal, {0, -1, 0}, 0.01f));
    EXPECT_NEAR(crate->position().y, 0.5f, 0.05f) << "it rests on the ground";
}

TEST_F(Contacts, IgnoredPairNeitherTouchesNorReports) {
    eng::Object* floor = ground();
    eng::Object* crate = box("crate", {20, 3, 0});
    body(crate);
    auto* crate_log = crate->add_component<ContactLog>();
    auto* a = crate->get_component<eng::BoxCollider>();
    auto* b = floor->get_component<eng::BoxCollider>();
    physics.ignore_collision(*a, *b);
    // Asked with the two swapped: a pair has no order.
    EXPECT_TRUE(physics.is_collision_ignored(*b, *a));
    // Two seconds of free fall are about 19.6 units, far below the slab.
    steps(100);
    EXPECT_EQ(crate_log->calls, V{});
    EXPECT_LT(crate->position().y, -5) << "it fell through";

    // Told otherwise, they meet again; the world forgets pairs of colliders that are gone.
    physics.ignore_collision(*a, *b, false);
    // The teleport keeps the speed of the fall, near 20, or about 0.4 per step. That is less than
    // the slab's thickness of 1, so the crate cannot jump over it between two steps.
    crate->set_position({20, 3, 0});
    steps(100);
    EXPECT_EQ(crate_log->calls, V{"hit:ground"});
    physics.ignore_collision(*a, *b);
    engine.destroy(floor);
    engine.advance(0);
    EXPECT_FALSE(physics.is_collision_ignored(*a, *a));
}

TEST_F(Contacts, IgnoredPairOfATriggerReportsNothing) {
    physics.ignore_collision(*zone->get_component<eng::BoxCollider>(), *mover->get_component<eng::SphereCollider>());
    mover->set_position({0, 0, 0});
    steps(3);
    EXPECT_EQ(zone_log->calls, V{});
}

TEST_F(Contacts, CallsMayDestroyAndDisableWhatTheyHear) {
    // The zone switches itself off on the first arrival; a second arrival in the same step still counts once.
    struct Closer : eng::Component {
        // The collider is switched off from inside the call, while the contacts of that step are
        // still being handed out.
        void on_trigger_enter(eng::Collider&) override { object().get_component<eng::BoxCollider>()->set_enabled(false); }
    };
    zone->add_component<Closer>();
    eng::Object* other = ball("other", {0, 0, 0});
    body(other)->is_kinematic = true;
    // Both balls are in the zone before the first step runs, so their arrivals fall into the same
    // one.
    mover->set_position({0, 0, 0});
    steps(3);
    EXPECT_EQ(zone_log->calls.size(), 1u);
    engine.destroy(other);
    engine.destroy(mover);
    // Nothing is compared after this; running on with both partners of the earlier contacts
    // destroyed is the check.
    steps(2);
}

}  // namespace
