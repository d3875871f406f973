// Navigation agents: paths around obstacles, what they report, how they stop, and bad destinations.
#include <cmath>
#include <limits>

#include "tests/engine/navigation_fixture.h"

namespace {

using eng::Vec3;
using navtest::flat_distance;
using navtest::NavWorld;

// A 30 x 30 floor split by a wall from z = -6 to 6 along x = 0; the agent starts west of it.
class NavAgents : public NavWorld {
protected:
    // The base SetUp has to run first: it registers the navigation components that the helpers
    // then add. The floor spans -15 to 15 both ways, so the wall leaves a gap of 9 units at each
    // end for a path.
    void SetUp() override {
        NavWorld::SetUp();
        ground("Floor", 0, 0, 30, 30);
        obstacle("Wall", {0, 1, 0}, {1, 2, 12});
        walker = agent("Walker", start);
    }
    // Tests the agent's centre against the bare box, without the agent radius. The limits 0.5 and
    // 6 are half the wall's size of 1 by 12 and must change with it.
    bool inside_wall(Vec3 p) const { return std::fabs(p.x) < 0.5f && std::fabs(p.z) < 6; }
    Vec3 position() const { return walker->object().position(); }

    const Vec3 start{-5, 0, 0};
    const Vec3 goal{5, 0, 0};
    eng::NavAgent* walker = nullptr;
};

TEST_F(NavAgents, ReachesADestinationBehindAnObstacleWithoutCrossingIt) {
    ASSERT_TRUE(walker->set_destination(goal));
    bool crossed = false;
    Vec3 heading;  // of the last stretch walked at speed
    const bool arrived = run_until(
        [&] {
            crossed = crossed || inside_wall(position());
            // Slow frames are skipped, because near the goal the velocity fades and its direction
            // says little about the walk.
            if (walker->velocity().length() > 1) heading = walker->velocity().normalized();
            return flat_distance(position(), goal) < 0.1f;
        },
        20);
    EXPECT_TRUE(arrived) << "stopped at " << position().x << ", " << position().z;
    EXPECT_FALSE(crossed);
    EXPECT_NEAR(position().y, 0, 0.25f);
    EXPECT_LT(walker->remaining_distance(), 0.1f);
    EXPECT_GT(eng::dot(walker->object().forward(), heading), 0.95f) << "faces the way it last walked";
}

TEST_F(NavAgents, RemainingDistanceIsThePathLengthAroundTheObstacle) {
    ASSERT_TRUE(walker->set_destination(goal));
    // Around the wall's end (z = 6 plus the agent radius): about 2 * sqrt(5^2 + 6.5^2) = 16.4.
    EXPECT_TRUE(walker->has_path()) << "planned at once";
    // Read before any frame has run. The straight line is 10 units, so the lower bound of 15.5
    // rules out a distance measured through the wall.
    const float planned = walker->remaining_distance();
    EXPECT_GT(planned, 15.5f);
    EXPECT_LT(planned, 18.5f);
    // One second passes. With the default speed of 3.5 and acceleration of 8, the agent needs
    // about 0.44 s to reach full speed and covers roughly 2.7 units.
    engine.run_frames(30, 1.0f / 30);
    EXPECT_LT(walker->remaining_distance(), planned - 2.0f) << "shrinks as the agent walks";
    EXPECT_GT(walker->remaining_distance(), eng::distance(position(), goal) + 1.0f);
}

TEST_F(NavAgents, StopHoldsThePathAndResumeFollowsIt) {
    ASSERT_TRUE(walker->set_destination(goal));
    engine.run_frames(20, 1.0f / 30);
    walker->stop();
    // Stopping and clearing the velocity are separate calls; with both, no leftover motion carries
    // into the frames that follow.
    walker->set_velocity(Vec3::zero());
    engine.advance(1.0f / 30);
    const Vec3 held = position();
    const float remaining = walker->remaining_distance();
    engine.run_frames(30, 1.0f / 30);
    EXPECT_TRUE(eng::approx_equal(position(), held, 1e-3f));
    EXPECT_TRUE(walker->has_path());
    EXPECT_EQ(walker->desired_velocity(), Vec3::zero());
    EXPECT_NEAR(walker->remaining_distance(), remaining, 1e-3f);

    walker->resume();
    engine.run_frames(30, 1.0f / 30);
    EXPECT_GT(eng::distance(position(), held), 1.0f);
    EXPECT_LT(walker->remaining_distance(), remaining - 1.0f);
}

TEST_F(NavAgents, ZeroedVelocityBuildsUpAgainAtTheAcceleration) {
    walker->set_speed(3.5f);
    walker->set_acceleration(8);
    ASSERT_TRUE(walker->set_destination({-5, 0, 10}));  // straight ahead, no wall in the way
    // 1.5 s: about 0.44 s to reach 3.5 units per second, then cruising. Roughly 4.5 of the 10
    // units are walked, so the agent is still well short of its destination.
    engine.run_frames(45, 1.0f / 30);
    ASSERT_NEAR(walker->velocity().length(), 3.5f, 0.2f);
    walker->set_velocity(Vec3::zero());
    EXPECT_EQ(walker->velocity(), Vec3::zero());
    engine.advance(1.0f / 30);
    EXPECT_LE(walker->velocity().length(), 8.0f / 30 + 1e-3f);
    // The desired velocity is what the path asks for and is not held back by the acceleration, so
    // it stays near full speed while the real one is still small.
    EXPECT_GT(walker->desired_velocity().length(), 3.0f);
}

TEST_F(NavAgents, StoppingDistanceEndsTheWalkShortOfTheDestination) {
    walker->set_stopping_distance(2);
    ASSERT_TRUE(walker->set_destination({-5, 0, 10}));
    // A condition that stays false turns run_until into a plain wait of 8 seconds, so its result
    // is ignored.
    run_until([&] { return false; }, 8);
    // Remaining distance is measured to the destination itself, so it ends near 2 and not at 0.
    EXPECT_NEAR(walker->remaining_distance(), 2, 0.5f);
    EXPECT_LT(walker->velocity().length(), 0.05f);
}

TEST_F(NavAgents, DestinationsOffTheMeshAreSnappedOrRefused) {
    ground("Island", 40, 0, 6, 6);  // walkable but cut off from the floor
    struct Case {
        const char* what;
        Vec3 target;
        bool accepted;
        Vec3 read_back;  // right after setting
    };
    const Vec3 kept{-5, 0, -10};
    // The wall case: x = 0.2 is nearer the east face, at 0.5, than the west one, so the point
    // moves east; adding the agent radius of 0.5 gives about 1, within tolerance of the expected
    // 1.1.
    const Case cases[] = {
        {"above the floor: snapped down", {5, 2, 0}, true, {5, 0, 0}},
        {"inside the wall: snapped beside it", {0.2f, 0, 0}, true, {1.1f, 0, 0}},
        {"far from any mesh: refused", {100, 0, 100}, false, kept},
        {"not finite: refused", {std::numeric_limits<float>::quiet_NaN(), 0, 0}, false, kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(walker->set_destination(kept));
        engine.advance(1.0f / 30);
        EXPECT_EQ(walker->set_destination(c.target), c.accepted);
        EXPECT_TRUE(eng::approx_equal(walker->destination(), c.read_back, 0.35f))
            << walker->destination().x << ", " << walker->destination().y << ", " << walker->destination().z;
        EXPECT_TRUE(walker->has_path() || walker->path_pending()) << "a refused destination keeps the path";
    }
    EXPECT_TRUE(engine.log().contains(
        "NavAgent on \"Walker\": no navigation mesh of its areas near destination (100.000000, 0.000000, 100.000000); "
        "it keeps its destination"));

    // The island: the agent heads for the floor's point nearest to it (on the east edge, kept the agent
    // radius from the drop), reads that back as its destination at once, and stays there.
    ASSERT_TRUE(walker->set_destination({40, 0, 0}));
    const Vec3 reachable = walker->destination();
    EXPECT_TRUE(eng::approx_equal(reachable, {14.2f, 0, 0}, 0.4f)) << reachable.x << ", " << reachable.z;
    EXPECT_TRUE(run_until([&] { return walker->remaining_distance() < 0.05f; }, 30));
    engine.run_frames(60, 1.0f / 30);
    EXPECT_LT(flat_distance(position(), reachable), 0.05f);
    EXPECT_EQ(walker->destination(), reachable);
}

TEST_F(NavAgents, TimeScaleZeroFreezesAgents) {
    ASSERT_TRUE(walker->set_destination(goal));
    engine.run_frames(10, 1.0f / 30);
    engine.set_time_scale(0);
    const Vec3 frozen = position();
    engine.run_frames(30, 1.0f / 30);
    EXPECT_EQ(position(), frozen);
    engine.set_time_scale(1);
    engine.run_frames(10, 1.0f / 30);
    // From rest, a third of a second at acceleration 8 covers a little under 0.5 units, so the
    // agent must also have kept its speed through the pause.
    EXPECT_GT(eng::distance(position(), frozen), 0.5f);
}

TEST_F(NavAgents, AgentsThatAreMovedHiddenOrDestroyed) {
    eng::NavAgent* other = agent("Other", {-5, 0, 3});
    ASSERT_TRUE(other->set_destination({5, 0, 3}));
    ASSERT_TRUE(walker->set_destination(goal));
    engine.run_frames(10, 1.0f / 30);

    // Moved from outside: it goes on from where it was put.
    walker->object().set_position({10, 0, -10});
    engine.advance(1.0f / 30);
    EXPECT_LT(flat_distance(position(), {10, 0, -10}), 0.3f);
    // From (10, -10) to the goal is about 11.2 in a straight line, so the path must have been
    // planned afresh from the new place; the old one was still longer than 12.
    EXPECT_LT(walker->remaining_distance(), 12.0f);

    // Hidden: it stands where it was and forgets its path; shown again, it is back on the mesh.
    walker->object().set_active(false);
    const Vec3 hidden_at = position();
    engine.run_frames(10, 1.0f / 30);
    EXPECT_EQ(position(), hidden_at);
    walker->object().set_active(true);
    EXPECT_TRUE(walker->on_mesh());
    EXPECT_FALSE(walker->has_path());
    // Without a path the distance reads 0, so this value alone does not prove that an agent has
    // arrived.
    EXPECT_EQ(walker->remaining_distance(), 0);

    // Destroyed on the way: the others carry on.
    engine.destroy(&walker->object());
    // The walker pointer must not be used from here on. The other agent's straight line at z = 3
    // also meets the wall, so it still has to find its way round.
    EXPECT_TRUE(run_until([&] { return flat_distance(other->object().position(), {5, 0, 3}) < 0.1f; }, 20));
}

TEST_F(NavWorld, AreaMasksDecideWhereAgentsMayWalk) {
    ground("West", -6, 0, 8, 6);
    ground("Bridge", 0, 0, 4, 6, 1);
    ground("East", 6, 0, 8, 6);
    struct Case {
        const char* what;
        // Bit n admits area n: 1 is area 0, and 3 is areas 0 and 1.
        std::uint32_t mask;
        float end_x;
    };
    const Case cases[] = {{"area 0 only: stops at the bridge", 1u, -2.0f}, {"areas 0 and 1: crosses", 3u, 6.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::NavAgent* a = agent(c.what, {-6, 0, 0});
        a->set_area_mask(c.mask);
        ASSERT_TRUE(a->set_destination({6, 0, 0}));
        run_until([&] { return false; }, 10);
        EXPECT_NEAR(a->object().position().x, c.end_x, 0.6f);
        engine.destroy(&a->object());
        // A frame of no length lets the destruction finish, so the next case's agent does not
        // share the world with this one.
        engine.advance(0);
    }
}

TEST_F(NavWorld, ManyAgentsAllFindTheirWay) {
    ground("Floor", 0, 0, 60, 60);
    std::vector<eng::NavAgent*> crowd;
    for (int i = 0; i < 40; ++i) {  // more than the crowd first makes room for
        crowd.push_back(agent("Crowd", {-20.0f + static_cast<float>(i % 10) * 2, 0, -10.0f + static_cast<float>(i / 10) * 2}));
        ASSERT_TRUE(crowd.back()->set_destination(crowd.back()->object().position() + Vec3{0, 0, 20}));
    }
    EXPECT_TRUE(run_until(
        [&] {
            for (auto* a : crowd)
                if (a->remaining_distance() > 0.3f) return false;
            return true;
        },
        30));
}

TEST_F(NavWorld, SettersRefuseBadValues) {
    ground("Floor", 0, 0, 20, 20);
    eng::NavAgent* a = agent("Agent", {0, 0, 0});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    a->set_speed(-1);
    a->set_acceleration(nan);
    a->set_radius(0);
    a->set_area_mask(0);
    a->set_velocity({nan, 0, 0});
    EXPECT_EQ(a->speed(), 3.5f);
    EXPECT_EQ(a->acceleration(), 8.0f);
    EXPECT_EQ(a->radius(), 0.5f);
    EXPECT_EQ(a->area_mask(), eng::all_nav_areas);
    EXPECT_TRUE(engine.log().contains("NavAgent on \"Agent\": speed -1.000000 ignored (must be finite and at least 0)"));
    engine.advance(1.0f / 30);
    // A NaN velocity, had it been taken, would have reached the position in this one step.
    EXPECT_TRUE(eng::approx_equal(a->object().position(), {0, 0, 0}, 0.25f));
}

}  // namespace
