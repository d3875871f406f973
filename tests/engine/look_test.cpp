// What the front end reads of the world: which camera it views through, how long flashes glow, and
// short-lived objects going away on time.
#include <gtest/gtest.h>

#include "platform/engine/all.h"
#include "platform/engine/look.h"

namespace {

TEST(Looks, TheViewedCameraIsTheEnabledOneOfHighestPriorityAndLatestAmongEquals) {
    eng::register_look_components();
    eng::Engine engine;
    EXPECT_EQ(eng::view_object(engine), nullptr);
    auto* tagged = engine.create_object("Main Camera");
    tagged->set_tag("MainCamera");
    EXPECT_EQ(eng::active_camera(engine), nullptr);
    EXPECT_EQ(eng::view_object(engine), tagged);  // no Camera anywhere: the tagged object stands in

    auto* player = engine.create_object("FPS Camera")->add_component<eng::Camera>();
    auto* cut = engine.create_object("Shot 1")->add_component<eng::Camera>();
    EXPECT_EQ(eng::active_camera(engine), cut);  // equal priority: the later one
    cut->object().set_active(false);
    EXPECT_EQ(eng::active_camera(engine), player);
    cut->object().set_active(true);
    cut->set_enabled(false);
    EXPECT_EQ(eng::view_object(engine), &player->object());
    cut->set_enabled(true);
    player->priority = 1;
    EXPECT_EQ(eng::active_camera(engine), player);
}

TEST(Looks, FlashesGlowForTheirUnscaledTimeAndLifetimesEndTheirObjects) {
    eng::register_look_components();
    eng::Engine engine;
    engine.set_time_scale(0);  // paused: flashes still fade on the unscaled clock
    eng::flash(engine, {1, 2, 3}, 0.3f, {1, 1, 1, 1}, 0.05f);
    ASSERT_EQ(eng::flashes(engine).live().size(), 1u);
    engine.advance(0.04f);
    EXPECT_EQ(eng::flashes(engine).live().size(), 1u);
    engine.advance(0.02f);
    EXPECT_TRUE(eng::flashes(engine).live().empty());

    engine.set_time_scale(1);
    auto* tracer = engine.create_object("Tracer");
    tracer->add_component<eng::Lifetime>()->seconds = 0.1f;
    eng::Ref<eng::Object> ref = tracer;
    engine.run_frames(3, 0.02f);
    EXPECT_TRUE(ref);
    engine.run_frames(5, 0.02f);
    EXPECT_FALSE(ref);
}

}  // namespace
