// Scene changes through the build list, immediate and in the background.
#include <gtest/gtest.h>

#include "platform/engine/all.h"

namespace {

using eng::Engine;

// A scene source that builds one object named after the scene, or refuses scenes named "Broken".
class NamedObjectScenes : public eng::SceneSource {
public:
    struct Scene : eng::PreparedScene {
        std::string name;
        void build(Engine& e) override { e.create_object(name + " root"); }
    };
    std::shared_ptr<eng::PreparedScene> prepare(const std::string& name, std::string& error) override {
        if (name == "Broken") {
            error = "file is not valid JSON";
            return nullptr;
        }
        auto s = std::make_shared<Scene>();
        s->name = name;
        return s;
    }
};

class Scenes : public ::testing::Test {
protected:
    void SetUp() override {
        engine.set_build_list({"Startup", "MainMenu", "Loading 1", "Broken"});
        engine.set_scene_source(std::make_shared<NamedObjectScenes>());
        ASSERT_TRUE(engine.load_scene(0));
        engine.advance(0);
    }
    Engine engine;
};

TEST_F(Scenes, ImmediateLoadReplacesTheSceneAtTheEndOfTheFrame) {
    struct Loader : eng::Component {
        bool after = false;
        void on_frame() override {
            if (after) return;
            engine().load_scene("MainMenu");
            after = engine().find("Startup root") != nullptr;  // the rest of the operation still runs
        }
    };
    auto* loader = engine.find("Startup root")->add_component<Loader>();
    eng::Ref<eng::Component> ref(loader);
    engine.advance(0.1f);
    EXPECT_EQ(engine.scene_name(), "MainMenu");
    EXPECT_EQ(engine.scene_index(), 1);
    EXPECT_NE(engine.find("MainMenu root"), nullptr);
    EXPECT_EQ(engine.find("Startup root"), nullptr);
    EXPECT_FALSE(ref);
}

TEST_F(Scenes, BrokenOrUnknownScenesLeaveTheCurrentOneRunning) {
    EXPECT_FALSE(engine.load_scene("Broken"));
    EXPECT_FALSE(engine.load_scene("Elsewhere"));
    EXPECT_FALSE(engine.load_scene(9));
    engine.advance(0.1f);
    EXPECT_EQ(engine.scene_name(), "Startup");
    EXPECT_NE(engine.find("Startup root"), nullptr);
    EXPECT_TRUE(engine.log().contains("cannot load scene \"Broken\": file is not valid JSON"));
}

TEST_F(Scenes, ABackgroundLoadFromAMainThreadSourceReplacesTheSceneAtTheEndOfTheFrame) {
    // This source cannot work off the main thread: the scene is prepared at the request.
    auto load = engine.load_scene_async(2);
    ASSERT_NE(load, nullptr);
    EXPECT_FALSE(load->done());
    EXPECT_GT(load->progress(), 0.0f);
    EXPECT_LE(load->progress(), 0.9f);
    EXPECT_EQ(engine.background_loads().size(), 1u);
    EXPECT_EQ(engine.scene_name(), "Startup");
    engine.advance(0.1f);
    EXPECT_TRUE(load->done());
    EXPECT_FALSE(load->failed());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(engine.scene_name(), "Loading 1");
    EXPECT_TRUE(engine.background_loads().empty());
}

TEST_F(Scenes, ARoutineCanWaitForABackgroundLoad) {
    // The waiting component lives in a kept object, so it sees the load finish.
    struct Waiter : eng::Component {
        bool resumed = false;
        eng::Routine go() {
            co_await eng::wait_for(engine().load_scene_async("MainMenu"));
            resumed = true;
        }
    };
    eng::Object* keeper = engine.create_object("keeper");
    engine.keep_across_loads(keeper);
    auto* w = keeper->add_component<Waiter>();
    w->start_routine(w->go());
    engine.run_frames(10, 0.1f);
    EXPECT_TRUE(w->resumed);
    EXPECT_EQ(engine.scene_name(), "MainMenu");
}

}  // namespace
