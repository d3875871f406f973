// The content checker: the shipped content passes, and a broken folder gets one line per problem.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/check_content.h"

namespace {

TEST(CheckContent, TheShippedContentHasNoProblems) {
    std::ostringstream out;
    EXPECT_EQ(app::check_content(std::string(SHOOTER_SOURCE_DIR) + "/assets", out), 0) << out.str();
}

TEST(CheckContent, EveryProblemIsPrintedAndTheRunFails) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "check_content_test";
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "templates");
    fs::copy_file(fs::path(SHOOTER_SOURCE_DIR) / "assets/settings.json", dir / "settings.json");
    auto write = [&](const char* file, const char* text) { std::ofstream(dir / file) << text; };
    for (const char* scene :
         {"scenes/Startup.json", "scenes/MainMenu.json", "scenes/Loading 1.json", "scenes/CutScene.json"})
        write(scene, R"({"objects": []})");
    write("scenes/Extra.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    write("templates/Crate.json",
          R"({"name": "Crate", "components": [{"type": "Text", "fields": {"font_size": "big"}}]})");
    write("assets.json", R"({"Sound": {}})");

    std::ostringstream out;
    EXPECT_EQ(app::check_content(dir.string(), out), 1);
    std::string d = dir.string();
    for (
        const std::string& line : {
            d + "/assets.json: unknown asset kind \"Sound\"",
            d + "/templates/Crate.json: object \"Crate\" component \"Text\" field \"font_size\": expected number, got string",
            d + "/scenes/Extra.json: object \"X\": unknown component \"Nope\"",
            d + "/settings.json: scene \"RuinsGame\" of the build list has no file " + d + "/scenes/RuinsGame.json",
            std::string("content check of ") + d + ": 5 scenes, 1 templates, 4 problems",
        })
        EXPECT_NE(out.str().find(line), std::string::npos) << line << "\nin:\n" << out.str();
    fs::remove_all(dir);
}

}  // namespace

namespace {

// A level scene with one of each level-design mistake; the file itself reads without a problem.
constexpr const char* kBrokenLevels = R"({"objects": [
  {"name": "GameData", "components": [{"type": "GameData", "fields": {"Missions": [{"name": "M", "Levels": [
    {"objective": "a", "target": 1}, {"objective": "b", "target": 1}]}]}}]},
  {"name": "Controller", "components": [{"type": "GameplayController", "fields": {"AllLevels": [
    {"PlayerStartPose": "Poses/S0", "LevelObj": "Levels/L0"}, {"PlayerStartPose": "Poses/S1", "LevelObj": "Levels/L1"},
    {"LevelObj": "Levels/L1"}]}}]},
  {"name": "Poses", "children": [{"name": "S0", "position": [0, 1, 0]}, {"name": "S1", "position": [500, 1, 0]}]},
  {"name": "Levels", "children": [
    {"name": "L0", "children": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}},
                                                                 {"type": "NavSurface", "fields": {"size": [40, 1, 40]}}]},
      {"name": "Island", "position": [60, -0.5, 0], "components": [{"type": "NavSurface", "fields": {"size": [10, 1, 10]}}]},
      {"name": "Guard", "tag": "enemy_soldier", "position": [5, 0, 5], "components": [{"type": "TerroristAI"}]},
      {"name": "FarEnemy", "tag": "enemy_soldier", "position": [100, 0, 0], "components": [{"type": "TerroristAI"}]},
      {"name": "IslandEnemy", "tag": "enemy_soldier", "position": [60, 0, 0], "components": [{"type": "TerroristAI"}]},
      {"name": "Route", "children": [{"name": "W0", "position": [0, 0, 100]}, {"name": "W1", "position": [3, 0, 3]}]},
      {"name": "Walker", "tag": "enemy_soldier", "position": [2, 0, 2],
       "components": [{"type": "TerroristAI", "fields": {"wayPoints": "Levels/L0/Route"}}]},
      {"name": "Zone", "components": [{"type": "PlayerDetector"}]},
      {"name": "Exit", "components": [{"type": "BoxCollider"}, {"type": "levelFailednew"}]},
      {"name": "Heli", "components": [{"type": "SphereCollider"}, {"type": "HeliDropBox"}]},
      {"name": "DestroyHeli", "components": [{"type": "BoxCollider", "fields": {"is_trigger": true}}]},
      {"name": "Box", "components": [{"type": "BoxCollider"}, {"type": "BoxOpen"}]},
      {"name": "Paddock", "tag": "Ride", "components": [{"type": "BoxCollider"}]}
    ]},
    {"name": "L1", "children": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "NavSurface", "fields": {"size": [40, 1, 40]}}]}]}
  ]}
]})";

TEST(CheckContent, LevelDesignMistakesAreNamedWithTheObjectsPath) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "check_levels_test";
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "templates");
    fs::copy_file(fs::path(SHOOTER_SOURCE_DIR) / "assets/settings.json", dir / "settings.json");
    auto write = [&](const std::string& file, const char* text) { std::ofstream(dir / file) << text; };
    for (const char* scene : {"Startup", "MainMenu", "Loading 1", "CutScene"}) write(std::string("scenes/") + scene + ".json", R"({"objects": []})");
    write("scenes/RuinsGame.json", kBrokenLevels);
    write("assets.json", "{}");

    std::ostringstream out;
    EXPECT_EQ(app::check_content(dir.string(), out), 1);
    const std::string f = (dir / "scenes/RuinsGame.json").string() + ": object ";
    const std::string expected[] = {
        f + "\"Controller\": AllLevels has 3 levels, mission 0 of \"GameData\" has 2",
        f + "\"Controller\": level 2 has no PlayerStartPose",
        f + "\"Poses/S1\": the player start of level 1 is not on the navigation mesh",
        f + "\"Levels/L0/FarEnemy\": the enemy of level 0 is off the navigation mesh",
        f + "\"Levels/L0/IslandEnemy\": the enemy of level 0 cannot be reached from the player start",
        f + "\"Levels/L0/Route/W0\": the waypoint of \"Levels/L0/Walker\" of level 0 is off the navigation mesh",
        f + "\"Levels/L0/Zone\": PlayerDetector has no collider: nothing can enter it",
        f + "\"Levels/L0/Zone\": looks for the tag \"Player\", which no object carries",
        f + "\"Levels/L0/Exit\": levelFailednew's collider is not a trigger: it blocks instead of noticing",
        f + "\"Levels/L0/Exit\": looks for the tag \"levelFailed\", which no object carries",
        f + "\"Levels/L0/Heli\": the supply drop of level 0 has no drop point \"BoxDrop\"",
        f + "\"Levels/L0/Box\": looks for the tag \"Terrain\", which no object carries",
        f + "\"Levels/L0/Paddock\": tagged \"Ride\" but has no trigger collider: nothing can enter it",
    };
    for (const std::string& line : expected) EXPECT_NE(out.str().find(line), std::string::npos) << line << "\nin:\n" << out.str();
    for (const char* fine : {"\"Levels/L0/Guard\": the enemy", "\"Levels/L0/Walker\": the enemy", "\"Levels/L0/Route/W1\"",
                             "\"Poses/S0\"", "DestroyHeli\"\n"})
        EXPECT_EQ(out.str().find(fine), std::string::npos) << fine << " has nothing wrong\n" << out.str();
    fs::remove_all(dir);
}

}  // namespace
