// The landing component's drag: the boost button held makes the fall faster (drag 0.3), released or
// never pressed it is 1.0 every frame whatever else set it; and only ground tagged "Terrain" lands.
#include <gtest/gtest.h>

#include "engine/register_components.h"
#include "game/cutscenes/removeable_script.h"
#include "game/register.h"
#include "platform/engine/all.h"
#include "platform/engine/physics.h"

namespace {

class Landing : public ::testing::Test {
protected:
    void SetUp() override {
        eng::register_engine_components();
        game::register_game_components();
        eng::Object* canvas = engine.create_object("Canvas");
        for (int i = 0; i < 5; ++i) engine.create_object("Panel" + std::to_string(i), canvas)->set_active(i < 4);
        eng::Object* body = engine.create_object("Canopy");
        rb = body->add_component<eng::RigidBody>();
        rb->use_gravity = false;
        landing = body->add_component<game::RemoveableScript>();
        engine.advance(0);
    }
    eng::Engine engine;
    eng::RigidBody* rb = nullptr;
    game::RemoveableScript* landing = nullptr;
};

TEST_F(Landing, BoostHeldIsDrag03AndOtherwiseDrag1EveryFrame) {
    engine.advance(0.1f);
    EXPECT_FLOAT_EQ(rb->drag, 1.0f);
    landing->OnPointerDown();
    EXPECT_FLOAT_EQ(rb->drag, 0.3f);
    rb->drag = 4;  // something else sets it: the held button wins at the next frame
    engine.advance(0.1f);
    EXPECT_FLOAT_EQ(rb->drag, 0.3f);
    landing->OnPointerUp();
    EXPECT_FLOAT_EQ(rb->drag, 1.0f);
    rb->drag = 0;
    engine.advance(0.1f);
    EXPECT_FLOAT_EQ(rb->drag, 1.0f);
    EXPECT_TRUE(engine.log().contains("OnPointerDown called."));
    EXPECT_TRUE(engine.log().contains("OnPointerUp called."));
}

TEST_F(Landing, OnlyTerrainLandsAndTheFirstLevelOpensCanvasChild4) {
    engine.prefs().set_int("SelectedLevel", 0);
    eng::Object* rock = engine.create_object("Rock");
    eng::Object* ground = engine.create_object("Ground");
    ground->set_tag("Terrain");
    eng::Collision touch;
    touch.object = rock;
    landing->on_collision_enter(touch);
    EXPECT_FALSE(engine.find_including_inactive("Canvas/Panel4")->active_self());
    touch.object = ground;
    landing->on_collision_enter(touch);
    EXPECT_TRUE(engine.find("Canvas/Panel4")) << "the fifth child of \"Canvas\"";
}

}  // namespace
