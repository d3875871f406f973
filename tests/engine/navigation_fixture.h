#pragma once
// A small walkable world for the navigation tests: boxes of ground, obstacles and agents on objects.
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/all.h"
#include "platform/engine/navigation.h"

namespace navtest {

using eng::Vec3;

class NavWorld : public ::testing::Test {
protected:
    void SetUp() override { eng::register_navigation_components(); }

    // Ground whose top face is at top_y, centred on (x, z).
    eng::Object* ground(const char* name, float x, float z, float width, float depth, int area = 0, float top_y = 0) {
        eng::Object* o = engine.create_object(name);
        o->set_position({x, top_y - 0.5f, z});
        auto* s = o->add_component<eng::NavSurface>();
        s->size = {width, 1, depth};
        s->area = area;
        return o;
    }
    eng::Object* obstacle(const char* name, Vec3 center, Vec3 size) {
        eng::Object* o = engine.create_object(name);
        o->set_position(center);
        o->add_component<eng::NavObstacle>()->size = size;
        return o;
    }
    eng::NavAgent* agent(const char* name, Vec3 at) {
        eng::Object* o = engine.create_object(name);
        o->set_position(at);
        return o->add_component<eng::NavAgent>();
    }
    // Advances frames of dt until done() holds; false when seconds of game time pass first.
    bool run_until(const std::function<bool()>& done, float seconds, float dt = 1.0f / 30) {
        for (float t = 0; t < seconds; t += dt) {
            engine.advance(dt);
            if (done()) return true;
        }
        return false;
    }
    eng::Navigation& nav() { return eng::navigation(engine); }

    eng::Engine engine;
};

inline float flat_distance(Vec3 a, Vec3 b) { return eng::distance({a.x, 0, a.z}, {b.x, 0, b.z}); }

}  // namespace navtest
