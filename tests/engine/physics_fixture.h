/*
 * Builds a fresh engine for each test and gives it helpers that create objects, run physics steps
 * and search the log. Objects and components are made through the engine and handed back as raw
 * pointers, so tests remove them with the engine's destroy and not with delete. A typical test
 * places things, adds a body or a log component, runs steps and then reads positions or the
 * recorded calls.
 */
#pragma once
// A small physics scene for tests: an engine, quick ways to place colliders and bodies, and a
// component that writes down the contact calls it hears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/all.h"
#include "platform/engine/physics.h"

namespace physics_test {

using eng::Vec3;

// Returns a gtest result and not a bool, so that a failed EXPECT_TRUE prints both vectors.
inline testing::AssertionResult near(Vec3 a, Vec3 b, float eps = 1e-3f) {
    if (eng::approx_equal(a, b, eps)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                       << b.y << ", " << b.z << ")";
}

// Writes "enter:<other object>", "exit:<other object>" and "hit:<other object>".
class ContactLog : public eng::Component {
public:
    // Holds the three kinds of call in one list, in the order they were heard.
    std::vector<std::string> calls;
    std::vector<eng::Collision> hits;
    void on_trigger_enter(eng::Collider& other) override { calls.push_back("enter:" + other.object().name()); }
    void on_trigger_exit(eng::Collider& other) override { calls.push_back("exit:" + other.object().name()); }
    void on_collision_enter(const eng::Collision& c) override {
        calls.push_back("hit:" + c.object->name());
        // Stored as a copy, matching the "hit:" entries in order, so tests can read the details
        // after the steps.
        hits.push_back(c);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    // Must stay declared before physics, whose initializer uses it: members are initialized in
    // order of declaration.
    eng::Engine engine;
    eng::Physics& physics = eng::physics(engine);

    eng::Object* box(const std::string& name, Vec3 position, Vec3 size = Vec3::one(), bool trigger = false) {
        eng::Object* o = engine.create_object(name);
        o->set_position(position);
        auto* b = o->add_component<eng::BoxCollider>();
        // Fields are set after the component has been added, so the world has to take in later
        // changes to them.
        b->size = size;
        b->is_trigger = trigger;
        return o;
    }
    eng::Object* ball(const std::string& name, Vec3 position, float radius = 0.5f) {
        eng::Object* o = engine.create_object(name);
        o->set_position(position);
        o->add_component<eng::SphereCollider>()->radius = radius;
        return o;
    }
    // A 100 × 1 × 100 slab whose top is at y = 0.
    eng::Object* ground() { return box("ground", {0, -0.5f, 0}, {100, 1, 100}); }
    eng::RigidBody* body(eng::Object* o, bool gravity = true) {
        auto* rb = o->add_component<eng::RigidBody>();
        rb->use_gravity = gravity;
        return rb;
    }
    void steps(int n) {
        // Advancing by exactly the current fixed step makes one physics step per pass, also after
        // a test has changed that step.
        for (int i = 0; i < n; ++i) engine.advance(engine.fixed_step());
    }
    bool logged(const std::string& part) {
        // Looks through everything logged so far; tests that need a fresh answer clear the log
        // first.
        for (auto& l : engine.log().lines())
            if (l.text.find(part) != std::string::npos) return true;
        return false;
    }
};

}  // namespace physics_test
