// The shipped scenes loaded in the background while frames run: the level (the game's, the player
// package's and the engine's components, templates, the navigation mesh) is read, checked and prepared
// on the loading worker, and the cut scene and loading screens likewise.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/register_components.h"
#include "engine/scene/content_loader.h"
#include "engine/scene/file_scenes.h"
#include "fps/register.h"
#include "game/register.h"
#include "kits/ads/register.h"
#include "kits/touch/register.h"
#include "platform/engine/all.h"
#include "platform/engine/navigation.h"

namespace {

TEST(ThreadedShippedScenes, EachLoadsInTheBackgroundWhileFramesRun) {
    eng::register_engine_components();
    fps::register_fps_components();
    kits::register_touch_components();
    kits::register_ad_kit_components();
    game::register_game_components();
    eng::Engine engine;
    const std::string assets = std::string(SHOOTER_SOURCE_DIR) + "/assets";
    auto problems = eng::load_content(engine, assets);
    ASSERT_TRUE(problems.empty()) << problems.front();
    engine.set_scene_source(std::make_shared<eng::FileSceneSource>(engine, assets + "/scenes"));
    engine.set_build_list({"Startup", "MainMenu", "Loading 1", "RuinsGame", "CutScene"});
    for (const char* scene : {"RuinsGame", "CutScene", "Loading 1", "MainMenu"}) {
        SCOPED_TRACE(scene);
        auto load = engine.load_scene_async(scene);
        ASSERT_NE(load, nullptr);
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!load->done() && std::chrono::steady_clock::now() < give_up) {
            engine.advance(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        ASSERT_TRUE(load->done());
        EXPECT_FALSE(load->failed()) << load->error();
        EXPECT_EQ(engine.scene_name(), scene);
        engine.advance(1.0f / 60);
        if (std::string(scene) == "RuinsGame") {
            EXPECT_GT(eng::navigation(engine).polygon_count(), 0);
        }
    }
}

}  // namespace
