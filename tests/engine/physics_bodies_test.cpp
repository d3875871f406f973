// Rigid bodies: falling, drag, kinematic bodies, bodies added at run time, the fixed step, bad fields.
#include <cmath>

#include "tests/engine/physics_fixture.h"

namespace {

using namespace physics_test;

// Each test places balls and boxes through the fixture, changes fields on their components as game
// code would, runs a number of fixed steps and compares positions, speeds or log lines with values
// worked out by hand. The arithmetic rests on the step of 0.02 that the engine starts with, so 50
// steps make one second. Changes made between steps are expected to show from the next step on.
class Bodies : public PhysicsTest {};

TEST_F(Bodies, DynamicBodyFallsKinematicOneStaysPut) {
    eng::Object* rock = ball("rock", {0, 10, 0});
    eng::Object* lift = ball("lift", {5, 10, 0});
    body(rock);
    auto* kin = body(lift);
    kin->is_kinematic = true;
    steps(50);  // one second
    EXPECT_NEAR(rock->position().y, 10 - 0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(rock->get_component<eng::RigidBody>()->velocity.y, -9.81f, 0.05f);
    EXPECT_TRUE(near(lift->position(), {5, 10, 0}));

    // The step after this move must not write an older pose of the body back over the object.
    lift->set_position({5, 0, 0});
    steps(1);
    EXPECT_TRUE(near(lift->position(), {5, 0, 0})) << "a kinematic body goes where its object is put";
}

// Gravity is off, so drag is the one thing that changes the speed. With drag 10 the factor is 0.8,
// and five steps leave 10 × 0.8^5 ≈ 3.28. With drag 200 the bare factor would be 1 - 4 = -3,
// turning 10 into -30 and growing from there; the lower bound of 0 stops the body instead.
TEST_F(Bodies, LinearDragTakesItsShareOfTheVelocityEachStep) {
    struct Case {
        float drag;
        int steps;
        float expected;  // speed after the steps, from 10
    };
    // step 0.02: each step keeps max(0, 1 - drag × 0.02) of the velocity
    const Case cases[] = {{0, 10, 10}, {1, 1, 9.8f}, {1, 10, 10 * std::pow(0.98f, 10)}, {10, 5, 10 * std::pow(0.8f, 5)},
                          {50, 1, 0}, {200, 3, 0}};
    for (const Case& c : cases) {
        eng::Object* o = ball("puck", {0, 0, 0});
        auto* rb = body(o, false);
        rb->drag = c.drag;
        rb->velocity = {10, 0, 0};
        steps(c.steps);
        EXPECT_NEAR(rb->velocity.x, c.expected, 1e-3f) << "drag " << c.drag << ", " << c.steps << " steps";
        // The next case puts its puck at the same spot, so this one has to be gone first or the
        // two would overlap and push each other.
        engine.destroy(o);
        engine.advance(0);
    }
}

TEST_F(Bodies, VelocityAndMovesMadeByTheGameAreTakenIn) {
    eng::Object* o = ball("heli", {0, 5, 0});
    auto* rb = body(o, false);
    // Ten steps are 0.2 seconds, so a speed of 10 carries it 2 units along z. After the teleport
    // sets z back to 0, five more steps add 1.
    rb->velocity = {0, 0, 10};
    steps(10);
    EXPECT_TRUE(near(o->position(), {0, 5, 2}));
    o->set_position({100, 5, 0});  // a teleport keeps the velocity
    steps(5);
    EXPECT_TRUE(near(o->position(), {100, 5, 1}));
}

TEST_F(Bodies, RigidBodyAddedAtRunTimeMakesTheColliderOnItsObjectFall) {
    ground();
    eng::Object* crate = box("crate", {0, 5, 0});
    steps(20);
    EXPECT_TRUE(near(crate->position(), {0, 5, 0}));
    // The collider has been in the world as a static one for 20 steps; adding the body has to
    // convert it, not add a second shape.
    auto* rb = body(crate);
    rb->drag = 1;
    // Three seconds are ample for the 4.5 units down to the ground, even with drag. The unit box
    // then rests with its centre at half its height, 0.5.
    steps(150);
    EXPECT_NEAR(crate->position().y, 0.5f, 0.05f);
    EXPECT_EQ(crate->get_component<eng::BoxCollider>()->attached_body(), rb);

    // Made kinematic again it stays where it is; removed, the collider is static once more.
    crate->set_position({0, 5, 0});
    rb->is_kinematic = true;
    steps(20);
    EXPECT_TRUE(near(crate->position(), {0, 5, 0}));
    // This destroys the component alone; the object and its collider live on, and the collider no
    // longer names a body.
    engine.destroy(rb);
    steps(20);
    EXPECT_TRUE(near(crate->position(), {0, 5, 0}));
    EXPECT_EQ(crate->get_component<eng::BoxCollider>()->attached_body(), nullptr);
    EXPECT_TRUE(physics.ray_cast({0, 10, 0}, {0, -1, 0})) << "the collider stayed in the world";
}

// Ten frames of 0.1 are one second: 50 steps of 0.02, then 20 steps of 0.05, which makes 70. At
// speed 1 the two seconds move the ball 2 units whichever step is in force.
TEST_F(Bodies, ChangingTheFixedStepChangesTheNumberOfStepsNotTheMotion) {
    struct Counter : eng::Component {
        int steps = 0;
        void on_physics_step() override { ++steps; }
    };
    eng::Object* o = ball("drifter", {0, 0, 0});
    auto* rb = body(o, false);
    rb->velocity = {1, 0, 0};
    auto* counter = o->add_component<Counter>();
    engine.advance(0);
    for (int i = 0; i < 10; ++i) engine.advance(0.1f);
    EXPECT_EQ(counter->steps, 50);
    engine.set_fixed_step(0.05f);
    for (int i = 0; i < 10; ++i) engine.advance(0.1f);
    EXPECT_EQ(counter->steps, 70);
    EXPECT_NEAR(o->position().x, 2, 0.02f);
}

TEST_F(Bodies, BadFieldsAreLoggedAndReplaced) {
    const float nan = std::nanf("");
    // The functions are plain pointers, which a lambda converts to only if it captures nothing.
    // That is why the cases call std::nanf themselves and do not use the local nan.
    struct Case {
        const char* what;
        void (*apply)(eng::Object&);
        const char* log_part;
    };
    const Case cases[] = {
        {"negative box size", [](eng::Object& o) { o.add_component<eng::BoxCollider>()->size = {-1, 1, 1}; },
         "size must be finite and not negative"},
        {"negative sphere radius", [](eng::Object& o) { o.add_component<eng::SphereCollider>()->radius = -2; },
         "radius must be finite and not negative"},
        {"NaN capsule height", [](eng::Object& o) { o.add_component<eng::CapsuleCollider>()->height = std::nanf(""); },
         "height must be finite"},
        {"unknown capsule axis", [](eng::Object& o) { o.add_component<eng::CapsuleCollider>()->direction = 7; },
         "direction must be 0, 1 or 2"},
        {"zero mass",
         [](eng::Object& o) {
             o.add_component<eng::SphereCollider>();
             o.add_component<eng::RigidBody>()->mass = 0;
         },
         "mass"},
        {"negative drag",
         [](eng::Object& o) {
             o.add_component<eng::SphereCollider>();
             o.add_component<eng::RigidBody>()->drag = -1;
         },
         "drag"},
        {"NaN velocity",
         [](eng::Object& o) {
             o.add_component<eng::SphereCollider>();
             o.add_component<eng::RigidBody>()->velocity = {std::nanf(""), 0, 0};
         },
         "velocity is not finite"},
        {"NaN position",
         [](eng::Object& o) {
             o.add_component<eng::SphereCollider>();
             o.set_position({std::nanf(""), 0, 0});
         },
         "not finite"},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that a message left by an earlier one cannot satisfy the
        // check.
        engine.log().clear();
        eng::Object* o = engine.create_object(c.what);
        c.apply(*o);
        steps(3);
        EXPECT_TRUE(logged(c.log_part)) << c.what;
        // The bad value stays in the field, so three further steps meet it again; an unchanged
        // line count shows that the complaint is not repeated.
        int lines = static_cast<int>(engine.log().lines().size());
        steps(3);
        EXPECT_EQ(static_cast<int>(engine.log().lines().size()), lines) << c.what << ": logged once, not every step";
        // The result is not looked at. The ray runs down through the origin, where most of these
        // objects sit, to have a query pass over the world while it holds the replaced values.
        physics.ray_cast({0, 50, 0}, {0, -1, 0});
        engine.destroy(o);
        engine.advance(0);
    }

    // A body whose object got a NaN position keeps its last pose, and moves on once it is finite again.
    eng::Object* o = ball("lost", {0, 0, 0});
    auto* rb = body(o, false);
    rb->velocity = {1, 0, 0};
    o->set_position({nan, 0, 0});
    steps(5);
    o->set_position({0, 0, 0});
    // Five steps at speed 1 give 0.1, which also shows that the velocity outlived the steps spent
    // with a NaN position.
    steps(5);
    EXPECT_NEAR(o->position().x, 0.1f, 1e-3f);
}

// The ray measures the shape from outside: a depth of 2 around z = 5 puts the near face at 4, and
// a scale of 3 makes the depth 6 and the face 2. As a trigger the box drops out, since ray casts
// pass over triggers unless asked for them.
TEST_F(Bodies, ScaleAndFieldChangesReshapeColliders) {
    eng::Object* wall = box("wall", {0, 0, 5});
    wall->get_component<eng::BoxCollider>()->size = {1, 1, 2};
    // Advancing by zero takes the changed fields in without letting simulated time pass.
    engine.advance(0);
    EXPECT_NEAR(physics.ray_cast({0, 0, 0}, {0, 0, 1})->distance, 4, 1e-3f);
    wall->set_local_scale({1, 1, 3});
    engine.advance(0);
    EXPECT_NEAR(physics.ray_cast({0, 0, 0}, {0, 0, 1})->distance, 2, 1e-3f);
    wall->get_component<eng::BoxCollider>()->is_trigger = true;
    engine.advance(0);
    EXPECT_FALSE(physics.ray_cast({0, 0, 0}, {0, 0, 1}));
}

// A body thrown so hard that its position overflows: it leaves the simulation with one log line, keeps
// its last finite pose, and the bodies around it carry on untouched. Sizes beyond the world are clamped.
TEST_F(Bodies, ABodyThatStopsBeingFiniteIsTakenOutAlone) {
    ground();
    eng::Object* wild = ball("wild", {0, 1, 0});
    // Each step would add 3e38 × 0.02 = 6e36 to the position, which passes the largest float,
    // about 3.4e38, after some 57 steps, if no intermediate result such as a squared speed
    // overflows sooner. The 200 steps cover both.
    body(wild, false)->velocity = {3e38f, 3e38f, 0};
    eng::Object* calm = ball("calm", {3, 2, 0});
    body(calm);
    eng::Object* huge = box("huge", {0, -50, 0}, {3e38f, 1, 1});  // no shape of infinite bounds
    steps(200);
    auto finite = [](Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    EXPECT_TRUE(finite(wild->position()));
    EXPECT_TRUE(finite(calm->position()));
    EXPECT_NEAR(calm->position().y, 0.5f, 0.05f);  // came to rest on the ground
    int taken_out = 0;
    // The comparison adds 1 for a line that holds the text and 0 otherwise, so a second report in
    // a later step would raise the count to 2.
    for (auto& l : engine.log().lines()) taken_out += l.text.find("taken out of the simulation") != std::string::npos;
    EXPECT_EQ(taken_out, 1);
    EXPECT_TRUE(logged("at most 100000"));
    // Starting above the calm ball, the ray must meet it before the ground, so queries still work
    // after the other body has gone.
    auto hit = physics.ray_cast({3, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->object(), calm);
    (void)huge;
}

}  // namespace
