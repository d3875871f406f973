// Background loads of scene files: read, checked and prepared (the navigation mesh included) on a
// worker thread while frames go on; the scene takes its place at the end of a frame; a broken or
// missing scene ends the load failed and the running scene carries on.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "engine/navigation/nav_bake.h"
#include "platform/engine/navigation.h"
#include "tests/engine/scene_fixture.h"

namespace scene_test {
namespace {

// Counts its frames, so a test can see the running scene carry on.
class Ticker : public eng::Component {
public:
    int frames = 0;
    void on_frame() override { ++frames; }
    static void describe(eng::TypeBuilder<Ticker>& t) {
        t.name("Ticker");
        t.state("frames", &Ticker::frames);
    }
};

class ThreadedSceneLoads : public SceneFiles {
protected:
    void SetUp() override {
        SceneFiles::SetUp();
        eng::register_type<Ticker>();
        content.write("scenes/Menu.json", R"({"objects": [{"name": "Clock", "components": [{"type": "Ticker"}]}]})");
        content.write("scenes/Level.json", R"({"objects": [
          {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "NavSurface", "fields": {"size": [80, 1, 80]}}]},
          {"name": "Rock", "position": [5, 1, 5], "components": [{"type": "NavObstacle", "fields": {"size": [4, 2, 4]}}]},
          {"name": "Hidden", "active": false, "components": [{"type": "NavSurface", "fields": {"size": [10, 1, 10]}}]},
          {"name": "Keeper", "components": [{"type": "Probe", "fields": {"label": "level"}}]}]})");
        content.write("scenes/Broken.json", R"({"objects": [
          {"name": "Half", "components": [{"type": "Probe", "fields": {"speed": "fast", "count": 1.5}}]}]})");
        engine.set_build_list({"Menu", "Level", "Broken", "Missing"});
        engine.set_scene_source(std::make_shared<eng::FileSceneSource>(engine, content.path() + "/scenes"));
        ASSERT_TRUE(engine.load_scene("Menu"));
        engine.advance(0);
    }

    // Runs frames until the load is done (real time bounded, for a worker that never finishes);
    // checks on the way that progress only grows and stays below 1 until the load is done.
    int run_until_done(const eng::AsyncLoad& load) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        float last = load.progress();
        int frames = 0;
        while (!load.done() && std::chrono::steady_clock::now() < give_up) {
            engine.advance(1.0f / 60);
            ++frames;
            EXPECT_GE(load.progress(), last);
            if (!load.done()) {
                EXPECT_LE(load.progress(), 0.9f);
            }
            last = load.progress();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        EXPECT_TRUE(load.done()) << "the load of \"" << load.scene_name() << "\" never finished";
        return frames;
    }

    Ticker* ticker() {
        eng::Object* o = engine.find("Clock");
        return o ? o->get_component<Ticker>() : nullptr;
    }
};

TEST_F(ThreadedSceneLoads, TheLevelIsPreparedOffTheMainThreadAndItsMeshIsBuiltAhead) {
    auto load = engine.load_scene_async("Level");
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->scene_name(), "Level");
    EXPECT_EQ(load->build_index(), 1);
    ASSERT_EQ(engine.background_loads().size(), 1u);
    // The menu is replaced only when the load is done (run_until_done checks the progress on the way).
    const int frames = run_until_done(*load);
    EXPECT_FALSE(load->failed()) << load->error();
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(engine.scene_name(), "Level");
    EXPECT_EQ(engine.find("Clock"), nullptr);
    ASSERT_NE(probe("Keeper"), nullptr);
    EXPECT_EQ(probe("Keeper")->label, "level");
    EXPECT_GE(frames, 1);

    // The mesh built on the worker is the one used, and it is the one a build on the spot gives.
    auto& nav = eng::navigation(engine);
    const int polygons = nav.polygon_count();
    EXPECT_GT(polygons, 0);
    EXPECT_TRUE(engine.log().contains("navigation mesh built: " + std::to_string(polygons) +
                                      " polygons (while the scene loaded)"));
    nav.rebuild();
    EXPECT_EQ(nav.polygon_count(), polygons);
    EXPECT_TRUE(nav.nearest_point({-20, 0, -20}, 1).found);
}

TEST_F(ThreadedSceneLoads, APartSwitchedOnUsesItsBakedMeshAndOnlyWhatIsSwitchedOnIsEverBuilt) {
    // As the level scene does: every level's part authored inactive, the chosen one switched on.
    const std::string parts = R"({"objects": [
      {"name": "Parts", "children": [
        {"name": "A", "active": false, "children": [
          {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "NavSurface", "fields": {"size": [40, 1, 40]}}]}]},
        {"name": "B", "active": false, "children": [
          {"name": "Ground", "position": [100, -0.5, 0], "components": [{"type": "NavSurface", "fields": {"size": [30, 1, 30]}}]},
          {"name": "Rock", "position": [ROCK, 1, 0], "components": [{"type": "NavObstacle", "fields": {"size": [4, 2, 4]}}]}]}]}]})";
    auto scene_with_rock_at = [&](const char* x) {
        std::string text = parts;
        text.replace(text.find("ROCK"), 4, x);
        content.write("scenes/Parts.json", text);
    };
    const std::string bake = eng::nav_bake_path(content.scene_file("Parts"));
    engine.set_build_list({"Menu", "Parts"});
    struct Case {
        const char* what;
        std::function<void()> set_up;  // the scene file and its bake
        std::string logged;            // the line of the part's mesh ("" for the plain build line)
        std::string warned;
    };
    auto baked = [&](const char* rock_baked, const char* rock_loaded) {
        return [=, this] {
            scene_with_rock_at(rock_baked);
            std::vector<std::string> problems;
            int meshes = 0;
            ASSERT_TRUE(eng::bake_scene_navigation(engine, content.scene_file("Parts"), problems, meshes));
            EXPECT_EQ(meshes, 2) << "one mesh for each part with ground; none as authored, which has none";
            scene_with_rock_at(rock_loaded);
        };
    };
    const std::vector<Case> cases = {
        {"baked", baked("100", "100"), "navigation mesh read from its bake: ", ""},
        {"not baked", [&] { scene_with_rock_at("100"); std::filesystem::remove(bake); }, "", ""},
        {"baked, then the rock moved", baked("100", "103"),
         "polygons (its bake \"" + bake + "\" has no mesh for this input)", ""},
        {"damaged", [&] { scene_with_rock_at("100"); content.write("scenes/Parts.nav", std::string("NAVB\x01\0\0\0", 8) + "and then not one"); }, "",
         "navigation bake \"" + bake + "\" refused: checksum does not match: the file is damaged; its meshes are built instead"},
    };
    std::map<std::string, int> polygons_of;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set_up();
        engine.log().clear();
        auto load = engine.load_scene_async("Parts");
        run_until_done(*load);
        ASSERT_EQ(engine.scene_name(), "Parts");
        if (!c.warned.empty()) {
            EXPECT_TRUE(engine.log().contains(c.warned));
        }
        // Nothing is built for parts that are not switched on.
        for (auto& line : engine.log().lines()) EXPECT_FALSE(line.text.starts_with("navigation mesh built")) << line.text;
        engine.find_including_inactive("Parts/B")->set_active(true);
        engine.log().clear();
        const int polygons = eng::navigation(engine).polygon_count();
        EXPECT_GT(polygons, 0);
        if (c.logged.empty()) {
            EXPECT_TRUE(engine.log().contains("navigation mesh built: " + std::to_string(polygons) + " polygons"));
        } else {
            bool seen = false;
            for (auto& line : engine.log().lines()) seen = seen || line.text.find(c.logged) != std::string::npos;
            EXPECT_TRUE(seen) << c.logged;
        }
        polygons_of[c.what] = polygons;
        // A second part switched on later takes its own baked mesh too, or is built.
        engine.find_including_inactive("Parts/A")->set_active(true);
        engine.log().clear();
        EXPECT_GT(eng::navigation(engine).polygon_count(), polygons);
    }
    // The baked mesh is the one a build on the spot gives.
    EXPECT_EQ(polygons_of["baked"], polygons_of["not baked"]);
    EXPECT_EQ(polygons_of["damaged"], polygons_of["not baked"]);
}

TEST_F(ThreadedSceneLoads, ABrokenOrMissingSceneEndsFailedAndTheRunningOneCarriesOn) {
    struct Case {
        const char* scene;
        std::vector<std::string> logged;  // lines the engine must have logged
    };
    const std::string broken = content.scene_file("Broken");
    const std::vector<Case> cases = {
        {"Broken",
         {broken + ": object \"Half\" component \"Probe\" field \"speed\": expected number, got string",
          broken + ": object \"Half\" component \"Probe\" field \"count\": expected integer, got a fraction",
          "cannot load scene \"Broken\" in the background: 2 problems (listed above); scene \"Menu\" keeps running"}},
        {"Missing", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        auto load = engine.load_scene_async(c.scene);
        ASSERT_NE(load, nullptr);
        const int before = ticker()->frames;
        const int frames = run_until_done(*load);
        EXPECT_TRUE(load->failed());
        EXPECT_FALSE(load->error().empty());
        EXPECT_EQ(engine.scene_name(), "Menu");
        ASSERT_NE(ticker(), nullptr);
        EXPECT_EQ(ticker()->frames, before + frames) << "the menu ran every frame of the load";
        for (auto& line : c.logged) EXPECT_TRUE(engine.log().contains(line)) << line;
        EXPECT_TRUE(engine.background_loads().empty());
    }
    bool missing_logged = false;
    for (auto& l : engine.log().lines())
        if (l.text.starts_with("cannot load scene \"Missing\" in the background: " + content.scene_file("Missing")))
            missing_logged = true;
    EXPECT_TRUE(missing_logged);
    // A later load still works.
    auto again = engine.load_scene_async(1);
    run_until_done(*again);
    EXPECT_EQ(engine.scene_name(), "Level");
}

TEST_F(ThreadedSceneLoads, LoadsFinishInRequestOrderAndAnEngineCanGoWithALoadInFlight) {
    auto first = engine.load_scene_async("Level");
    auto second = engine.load_scene_async("Menu");
    run_until_done(*first);
    EXPECT_EQ(engine.scene_name(), "Level");
    run_until_done(*second);
    EXPECT_EQ(engine.scene_name(), "Menu");

    auto other = std::make_unique<eng::Engine>();
    other->set_build_list({"Level"});
    other->set_scene_source(std::make_shared<eng::FileSceneSource>(*other, content.path() + "/scenes"));
    ASSERT_NE(other->load_scene_async(0), nullptr);
    other.reset();  // joins the worker
}

// A scene loaded again (in the background or at once) follows the edits of its file: the same text
// gives the same scene, an edit its new values, and a broken edit is refused as on a first load.
TEST_F(ThreadedSceneLoads, ASceneLoadedAgainFollowsEditsOfItsFile) {
    struct Step {
        const char* label;
        bool background;
    };
    for (const Step step : {Step{"one", true}, Step{"one", false}, Step{"one", true}, Step{"two", true}, Step{"three", false},
                            Step{"three", false}}) {
        SCOPED_TRACE(std::string(step.label) + (step.background ? " in the background" : " at once"));
        content.write("scenes/Level.json",
                      std::string(R"({"objects": [{"name": "Keeper", "components": [{"type": "Probe", "fields": {"label": ")") +
                          step.label + R"("}}]}]})");
        if (step.background) {
            auto load = engine.load_scene_async("Level");
            ASSERT_TRUE(load);
            run_until_done(*load);
            ASSERT_FALSE(load->failed()) << load->error();
        } else {
            ASSERT_TRUE(engine.load_scene("Level"));
            engine.advance(0);
        }
        ASSERT_TRUE(probe("Keeper"));
        EXPECT_EQ(probe("Keeper")->label, step.label);
    }
    content.write("scenes/Level.json", R"({"objects": [{"name": "Keeper", "components": [{"type": "Probe", "fields": {"speed": "fast"}}]}]})");
    auto load = engine.load_scene_async("Level");
    ASSERT_TRUE(load);
    run_until_done(*load);
    EXPECT_TRUE(load->failed());
    EXPECT_FALSE(engine.load_scene("Level"));
    engine.advance(0);
    EXPECT_EQ(probe("Keeper")->label, "three");
}

TEST_F(ThreadedSceneLoads, InLockstepALoadTakesTheSameFramesAndProgressEveryRun) {
    engine.lockstep_background_loads = true;
    std::vector<std::vector<float>> runs;
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(engine.load_scene("Menu"));
        engine.advance(0);
        auto load = engine.load_scene_async("Level");
        std::vector<float> seen;
        for (int frame = 0; frame < 50 && !load->done(); ++frame) {
            engine.advance(1.0f / 60);
            seen.push_back(load->progress());
        }
        ASSERT_TRUE(load->done());
        EXPECT_EQ(engine.scene_name(), "Level");
        runs.push_back(seen);
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_GE(runs[0].size(), 4u) << "one stage of the work per frame";
    EXPECT_TRUE(std::is_sorted(runs[0].begin(), runs[0].end()));

    // An engine that goes while its worker is held at a stage lets it run to its end.
    auto held = engine.load_scene_async("Level");
    engine.advance(1.0f / 60);
}

}  // namespace
}  // namespace scene_test
