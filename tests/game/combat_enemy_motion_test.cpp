// Enemy movement on the navigation mesh: the follower's chase and its spots near the player, the
// walker's waypoints with their 7-unit rule, and the animation blend value.
#include "tests/game/combat_fixture.h"

namespace combat_test {
namespace {

using Start = game::TerroristAI::StartBehave;
using Alert = game::TerroristAI::AlertBehave;

// Leaves height out of the comparison, so a position raised above the ground still matches a
// target given at ground level.
float flat_distance(Vec3 a, Vec3 b) { return eng::distance({a.x, 0, a.z}, {b.x, 0, b.z}); }

class EnemyMotion : public CombatTest {
protected:
    // The base SetUp comes first because it registers the component types that ground() and
    // manager() then add.
    void SetUp() override {
        CombatTest::SetUp();
        ground();
        gm = manager();
    }
    // A walker at the origin whose waypoints sit at the given positions, in child order.
    Enemy walker(std::vector<Vec3> points) {
        eng::Object* route = engine.create_object("Route");
        for (std::size_t i = 0; i < points.size(); ++i)
            engine.create_object("Point" + std::to_string(i), route)->set_position(points[i]);
        // The lambda holds route by reference, which is fine because enemy() calls it before
        // returning. Both fields are set inside the build bracket, ahead of the enemy's first
        // frame.
        return enemy({0, 0, 0}, [&](game::TerroristAI& ai) {
            ai._StartBehave = Start::WALKER;
            ai.wayPoints = route;
        });
    }
    game::GameManager* gm = nullptr;
};

TEST_F(EnemyMotion, AFollowerRunsAtThePlayerShootsForThreeSecondsThenTakesANewSpot) {
    fps::PlayerBody* body = player();
    const Vec3 feet{0, 0, 0};
    Enemy e = enemy({0, 0, 20}, [](game::TerroristAI& ai) {
        ai._AlertBehave = Alert::FOLLOWER;
        ai.canAlertOther = true;
    });
    run(0.5f);
    EXPECT_LT(flat_distance(e.agent->destination(), feet), 0.3f) << "straight at the player, not a spot";
    EXPECT_EQ(e.agent->speed(), e.ai->runSpeed);
    EXPECT_GT(e.ai->StateID, 0.5f);
    EXPECT_LT(e.ai->StateID, 2.0f) << "the blend rises gradually";
    EXPECT_LT(e.root->position().z, 19.5f);

    // Waits on CanFire instead of a fixed time, so the three seconds below are counted from the
    // frame in which shooting began.
    ASSERT_TRUE(run_until([&] { return e.ai->CanFire; }, 10));
    EXPECT_LT(flat_distance(e.root->position(), feet), e.ai->ShootingDistance);
    const Vec3 spot = e.ai->tempPose;
    // 2.8 seconds here and 0.3 below add up to 3.1, so the two checks of tempPose lie on either
    // side of the three-second change.
    run(2.8f);
    EXPECT_TRUE(e.ai->CanFire);
    EXPECT_EQ(e.agent->speed(), 0);
    EXPECT_NEAR(e.ai->StateID, 3.0f, 0.01f);
    EXPECT_EQ(e.ai->tempPose, spot) << "shoots from where it stands for ShootTime";
    EXPECT_LT(body->hit_points(), 100);
    run(0.3f);
    EXPECT_NE(e.ai->tempPose, spot) << "then picks a new spot";
    EXPECT_LT(flat_distance(e.ai->tempPose, feet), 5.01f);
}

TEST_F(EnemyMotion, AWalkerTakesItsWaypointsInOrderAndWaitsAgainWhenTheNextIsNear) {
    Enemy e = walker({{2, 0, 0}, {0, 0, 2}, {-2, 0, 0}});
    std::vector<int> order;
    // The samples fall at 1.5, 2.5, 3.5 and 4.5 times StayTime, so a frame of rounding cannot push
    // one across an advance.
    run(e.ai->StayTime / 2);  // samples half-way between two advances
    for (int i = 0; i < 4; ++i) {
        run(e.ai->StayTime);
        order.push_back(e.ai->indexOfPosition);
    }
    // The index starts at 0 and the first advance comes before the first sample, hence 1, then 2,
    // then the wrap to 0.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_LT(flat_distance(e.root->position(), {0, 0, 0}), 0.05f) << "every waypoint was within 7 units: it never walked";
    EXPECT_EQ(e.ai->StateID, 0);
}

TEST_F(EnemyMotion, AWalkerWalksToAFarWaypointAndStopsSevenUnitsShortOfIt) {
    // The first advance goes from index 0 to 1, so the walker heads for z = 15. Stopping 7 short
    // means walking about 8 units.
    Enemy e = walker({{0, 0, -15}, {0, 0, 15}});
    // Starts the model facing sideways. Left facing +z, it would pass the final facing check
    // without having turned at all.
    e.model->set_rotation(eng::Quat::angle_axis(-90, Vec3::up()));
    run(e.ai->StayTime + 1);
    ASSERT_EQ(e.ai->indexOfPosition, 1);
    EXPECT_EQ(e.agent->speed(), e.ai->walkSpeed);
    EXPECT_GT(e.root->position().z, 0.5f);
    ASSERT_TRUE(run_until([&] { return e.agent->speed() == 0; }, 15));
    EXPECT_NEAR(e.agent->remaining_distance(), 7, 0.5f);
    EXPECT_GT(eng::dot(e.model->forward(), Vec3::forward()), 0.9f) << "turned to face the way it walked";
}

TEST_F(EnemyMotion, TheBlendValueRisesToAHigherTargetAndDropsAtOnceToALowerOne) {
    Enemy e = enemy({0, 0, 0});
    engine.advance(kFrame);
    struct Case {
        const char* what;
        float from;
        // A pointer to member lets each row name the step it tests.
        void (game::TerroristAI::*step)();
        float low, high;  // after one frame's step
    };
    // A drop must land exactly on its target, so low equals high. A rise must move, but by no more
    // than 0.1: from 1 towards 2 it may reach 1.01 to 1.1.
    const Case cases[] = {
        {"shooting to running", 3, &game::TerroristAI::doRun, 2, 2},
        {"walking to running", 1, &game::TerroristAI::doRun, 1.01f, 1.1f},
        {"running to idle", 2, &game::TerroristAI::doIdle, 0, 0},
        {"idle to walking", 0, &game::TerroristAI::doWalk, 0.01f, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The step is called directly with no frame advanced in between, so the enemy's own update
        // cannot change StateID before the check.
        e.ai->StateID = c.from;
        (e.ai->*c.step)();
        EXPECT_GE(e.ai->StateID, c.low);
        EXPECT_LE(e.ai->StateID, c.high);
    }
}

}  // namespace
}  // namespace combat_test
