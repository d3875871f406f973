// The loading screens: the percentages of their three timed steps (ties to even), and the order in
// which each asks for interstitials and starts its background load. Scenes are built in code and served
// by a source that records each load it is asked for, in one sequence with the ad requests the screens
// send to "Main Camera".
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/register_components.h"
#include "game/menus/loading_screens.h"
#include "game/register.h"
#include "game/shared/scene_table.h"
#include "platform/engine/all.h"
#include "platform/engine/ui.h"

namespace {

std::vector<std::string>* g_events = nullptr;

// Stands in for the waterfall on "Main Camera": records the requests the facade sends it.
class AdProbe : public eng::Component {
public:
    void LoadAd() { g_events->push_back("LoadAd"); }
    void ShowAd(bool level_end) { g_events->push_back(std::string("ShowAd ") + (level_end ? "true" : "false")); }
    static void describe(eng::TypeBuilder<AdProbe>& t) {
        t.name("AdProbe");
        t.op("LoadAd", &AdProbe::LoadAd);
        t.op("ShowAd", &AdProbe::ShowAd);
    }
};

class CodeScene final : public eng::PreparedScene {
public:
    explicit CodeScene(std::function<void(eng::Engine&)> make) : make_(std::move(make)) {}
    void build(eng::Engine& e) override { make_(e); }

private:
    std::function<void(eng::Engine&)> make_;
};

// Serves the scenes made in code and records every load ("load MainMenu"); unknown names fail.
class RecordingSource final : public eng::SceneSource {
public:
    std::map<std::string, std::function<void(eng::Engine&)>> scenes;
    std::shared_ptr<eng::PreparedScene> prepare(const std::string& name, std::string& error) override {
        g_events->push_back("load " + name);
        auto it = scenes.find(name);
        if (it == scenes.end()) {
            error = "no such scene";
            return nullptr;
        }
        return std::make_shared<CodeScene>(it->second);
    }
};

class LoadingScreens : public ::testing::Test {
protected:
    void SetUp() override {
        eng::register_engine_components();
        game::register_game_components();
        eng::register_type<AdProbe>();
        g_events = &events;
        source = std::make_shared<RecordingSource>();
        engine.set_scene_source(source);
        engine.set_build_list({"Startup", "MainMenu", "Loading 1", "RuinsGame"});
        source->scenes["MainMenu"] = [](eng::Engine& e) { e.create_object("Menu root"); };
        source->scenes["RuinsGame"] = [](eng::Engine& e) { e.create_object("Level root"); };
    }
    void TearDown() override { g_events = nullptr; }

    // A loading screen of kind T with the bar's starting fill, and the waterfall's stand-in.
    template <class T>
    void screen(const std::string& name, float starting_fill) {
        source->scenes[name] = [starting_fill](eng::Engine& e) {
            e.create_object("Main Camera")->add_component<AdProbe>();
            eng::Object* canvas = e.create_object("Canvas");
            auto* bar = e.create_object("Bar", canvas)->add_component<eng::Image>();
            bar->set_fill_amount(starting_fill);
            auto* text = e.create_object("Percent", canvas)->add_component<eng::Text>();
            auto* screen = e.create_object("Loader")->add_component<T>();
            screen->slider = bar;
            screen->progressText = text;
        };
    }
    std::string percent() const {
        eng::Object* o = engine.find("Canvas/Percent");
        return o ? o->get_component<eng::Text>()->text : "(no loading screen)";
    }
    // The percentage read each time the step routine has made a step (seconds apart), before the load.
    std::vector<std::string> steps(double seconds) {
        std::vector<std::string> seen{percent()};
        for (int i = 0; i < 3; ++i) {
            const double until = engine.time() + seconds - 1e-6;
            while (engine.time() < until) engine.advance(1.0f / 60);
            seen.push_back(percent());
        }
        return seen;
    }

    eng::Engine engine;
    std::shared_ptr<RecordingSource> source;
    std::vector<std::string> events;
};

TEST(LoadingPercent, RoundsToTheNearestWholeNumberWithTiesToEven) {
    const std::pair<float, const char*> cases[] = {{0, "0%"},        {0.17f, "17%"},  {0.34f, "34%"}, {0.51f, "51%"},
                                                   {0.125f, "12%"},  {0.375f, "38%"}, {0.5f, "50%"},  {0.625f, "62%"},
                                                   {0.9951f, "100%"}, {1, "100%"}};
    for (auto [fill, text] : cases) EXPECT_EQ(game::loading_percent(fill), text) << fill;
}

TEST_F(LoadingScreens, StartUpScreenPreparesAnAdThenLoadsTheMenuBeforeShowingIt) {
    screen<game::loding>("Startup", 0);
    ASSERT_TRUE(engine.load_scene(0));
    engine.advance(0);
    events.clear();
    engine.advance(1.0f / 60);  // first active
    EXPECT_EQ(events, std::vector<std::string>{"LoadAd"});
    EXPECT_EQ(percent(), "0%");
    // Two seconds a step. The last step's 51% gives way in the same frame to the load's 50% and up.
    std::vector<std::string> seen{percent()};
    for (int i = 0; i < 2; ++i) {
        const double until = engine.time() + 2.0 - 1e-6;
        while (engine.time() < until) engine.advance(1.0f / 60);
        seen.push_back(percent());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"0%", "17%", "34%"}));
    EXPECT_EQ(events, std::vector<std::string>{"LoadAd"});
    for (int i = 0; i < 1000 && events.size() < 2; ++i) engine.advance(1.0f / 60);
    EXPECT_EQ(events, (std::vector<std::string>{"LoadAd", "load MainMenu", "ShowAd true"}));
    EXPECT_NEAR(engine.time(), 6.0, 0.05);
    // This source prepares on the main thread, so the menu takes its place at the end of that frame.
    EXPECT_EQ(engine.scene_name(), "MainMenu");
}

TEST_F(LoadingScreens, LevelScreenShowsTheAdBeforeItStartsLoadingTheLevel) {
    screen<game::loding1>("Loading 1", 0);
    ASSERT_TRUE(engine.load_scene("Loading 1"));
    engine.advance(0);
    events.clear();
    engine.advance(1.0f / 60);
    EXPECT_EQ(events, std::vector<std::string>{"LoadAd"});
    for (int i = 0; i < 1000 && events.size() < 2; ++i) engine.advance(1.0f / 60);
    EXPECT_EQ(events, (std::vector<std::string>{"LoadAd", "ShowAd true", "load RuinsGame"}));
    EXPECT_NEAR(engine.time(), 3.0, 0.05);
    EXPECT_EQ(engine.scene_name(), "RuinsGame");
}

TEST_F(LoadingScreens, TheStepsAddToTheStartingFillAndAFailedLoadLeavesTheScreenStanding) {
    // The level scene is missing: the screen shows its third step and stays.
    engine.set_build_list({"Startup", "MainMenu", "Loading 1", "Nowhere"});
    struct Case {
        float fill;
        std::vector<std::string> seen;
    };
    for (const Case& c : {Case{0, {"0%", "17%", "34%", "51%"}}, Case{0.2f, {"0%", "37%", "54%", "71%"}}}) {
        SCOPED_TRACE(c.fill);
        screen<game::loding1>("Loading 1", c.fill);
        ASSERT_TRUE(engine.load_scene("Loading 1"));
        engine.advance(0);
        engine.advance(1.0f / 60);
        EXPECT_EQ(steps(1.0), c.seen);
        engine.run_frames(30, 1.0f / 60);
        EXPECT_EQ(engine.scene_name(), "Loading 1");
        EXPECT_EQ(percent(), c.seen.back());
    }
}

TEST_F(LoadingScreens, LoadLevelAndSkipLoadWhatTheyAreAskedFor) {
    screen<game::loding1>("Loading 1", 0);
    ASSERT_TRUE(engine.load_scene("Loading 1"));
    engine.advance(0);
    engine.advance(1.0f / 60);  // first active: the screen's own steps begin
    events.clear();
    engine.find("Loader")->get_component<game::loding1>()->LoadLevel(1);
    engine.advance(1.0f / 60);
    EXPECT_EQ(engine.scene_name(), "MainMenu");
    EXPECT_EQ(events, (std::vector<std::string>{"ShowAd true", "load MainMenu"}));

    screen<game::loding>("Startup", 0);
    ASSERT_TRUE(engine.load_scene(0));
    engine.advance(0);
    eng::Object* loader = engine.find("Loader");
    ASSERT_EQ(loader->send("LoadLevel", eng::Value(std::int64_t{3})), 1);  // as a button bound to it
    engine.advance(1.0f / 60);
    EXPECT_EQ(engine.scene_name(), "RuinsGame");

    screen<game::loding1>("Loading 1", 0);
    ASSERT_TRUE(engine.load_scene(0));
    engine.advance(0);
    engine.find("Loader")->add_component<game::loding2>()->skip();
    engine.advance(0);
    EXPECT_EQ(engine.scene_name(), "Loading 1");
}

// The build list's order is content: a list that moved a scene still loads the scene each caller asks
// for, by name, and says the list disagrees with the table; the shipped order loads without a word.
TEST_F(LoadingScreens, AReorderedBuildListLoadsTheSceneAskedForAndSaysSo) {
    for (const char* name : {"Startup", "Loading 1", "CutScene"}) source->scenes[name] = [](eng::Engine&) {};
    struct Case {
        std::vector<std::string> list;
        bool reordered;
    };
    for (const Case& c : {Case{{"Startup", "MainMenu", "Loading 1", "RuinsGame", "CutScene"}, false},
                          Case{{"CutScene", "RuinsGame", "Startup", "MainMenu", "Loading 1"}, true}}) {
        engine.set_build_list(c.list);
        for (const bool background : {false, true})
            for (const game::BuildScene& scene : game::scene_table::all) {
                SCOPED_TRACE(std::string(scene.name) + (background ? " in the background" : ""));
                engine.log().clear();
                if (background) {
                    auto load = game::scene_table::load_async(engine, scene);
                    ASSERT_TRUE(load);
                    for (int i = 0; i < 100 && !load->done(); ++i) engine.advance(1.0f / 60);
                } else {
                    ASSERT_TRUE(game::scene_table::load(engine, scene));
                    engine.advance(0);
                }
                EXPECT_EQ(engine.scene_name(), scene.name);
                const bool warned = engine.log().contains(
                    "scene table: build position " + std::to_string(scene.position) + " holds \"" +
                    c.list[static_cast<std::size_t>(std::max(scene.position, 0))] + "\", not \"" + scene.name +
                    "\"; loading \"" + scene.name + "\" by name");
                EXPECT_EQ(warned, c.reordered && scene.position >= 0);
            }
    }
}

}  // namespace
