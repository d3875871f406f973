// The content checker: the shipped content passes, and a broken folder gets one line per problem.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/check_content.h"

namespace {

// A content folder of one test's own, removed again after it: the shipped build settings, and empty
// scenes/ and templates/ folders for the test to fill.
class ContentFolder {
public:
    // The folder has a fixed name under the temporary directory, so each test must pass a name of
    // its own. Removing it first clears what an interrupted run may have left; without that,
    // copy_file would throw on a settings.json that already exists.
    explicit ContentFolder(const char* name) : dir_(std::filesystem::temp_directory_path() / name) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directories(dir_ / "templates");
        std::filesystem::copy_file(std::filesystem::path(SHOOTER_SOURCE_DIR) / "assets/settings.json",
                                   dir_ / "settings.json");
    }
    // Runs also when a failed ASSERT leaves the test early, so the folder does not outlive its
    // test.
    ~ContentFolder() { std::filesystem::remove_all(dir_); }
    // A copy would share the path, and whichever object was destroyed first would delete the
    // folder under the other.
    ContentFolder(const ContentFolder&) = delete;
    ContentFolder& operator=(const ContentFolder&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    // The file is closed before this returns, so a check may follow directly. Writing the same
    // name again replaces the contents. A stream does not create folders: anything beyond scenes/
    // and templates/ must be made by the test first. The text ends at its first zero byte, so
    // binary data has to be written another way.
    void write(const std::string& file, const char* text) const { std::ofstream(dir_ / file) << text; }

private:
    std::filesystem::path dir_;
};

TEST(CheckContent, TheShippedContentHasNoProblems) {
    std::ostringstream out;
    // The result is 0 when there are no problems and 1 when there are some, in the manner of a
    // process exit code. The report is shown if the shipped content fails.
    EXPECT_EQ(app::check_content(std::string(SHOOTER_SOURCE_DIR) + "/assets", out), 0) << out.str();
}

TEST(CheckContent, EveryProblemIsPrintedAndTheRunFails) {
    namespace fs = std::filesystem;
    const ContentFolder content("check_content_test");
    const fs::path& dir = content.dir();
    auto write = [&](const std::string& file, const char* text) { content.write(file, text); };
    // These are four of the five scenes in the shipped build list. RuinsGame is left out on
    // purpose, so the list names a scene without a file.
    for (const char* scene :
         {"scenes/Startup.json", "scenes/MainMenu.json", "scenes/Loading 1.json", "scenes/CutScene.json"})
        write(scene, R"({"objects": []})");
    // This scene is not in the build list, yet its unknown component is still reported: the
    // checker goes through the files in scenes/, not just the scenes the list names.
    write("scenes/Extra.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    write("templates/Crate.json",
          R"({"name": "Crate", "components": [{"type": "Text", "fields": {"font_size": "big"}}]})");
    write("assets.json", R"({"Sound": {}})");

    std::ostringstream out;
    EXPECT_EQ(app::check_content(dir.string(), out), 1);
    std::string d = dir.string();
    // Each line is searched for in the whole output, so the order of the report does not matter.
    // The summary line guards the totals: the four listed scenes and Extra make 5, Crate is the 1
    // template, and the asset kind, the font size, the component and the absent RuinsGame make 4
    // problems. One extra or repeated problem would change that number and fail the test.
    for (
        const std::string& line : {
            d + "/assets.json: unknown asset kind \"Sound\"",
            d + "/templates/Crate.json: object \"Crate\" component \"Text\" field \"font_size\": expected number, got string",
            d + "/scenes/Extra.json: object \"X\": unknown component \"Nope\"",
            d + "/settings.json: scene \"RuinsGame\" of the build list has no file " + d + "/scenes/RuinsGame.json",
            std::string("content check of ") + d + ": 5 scenes, 1 templates, 4 problems",
        })
        EXPECT_NE(out.str().find(line), std::string::npos) << line << "\nin:\n" << out.str();
}

// Looks are scene data like any component: every shape and field form is accepted, and a wrong shape
// or an unknown texture is a problem naming the field; so is a model that cannot be read or lacks what
// its family must have, and a terrain whose heights file is missing or damaged.
TEST(CheckContent, LooksAreCheckedLikeEveryOtherField) {
    namespace fs = std::filesystem;
    const ContentFolder content("check_content_looks_test");
    const fs::path& dir = content.dir();
    auto write = [&](const std::string& file, const char* text) { content.write(file, text); };
    for (const char* scene : {"Startup", "MainMenu", "Loading 1", "CutScene"})
        write(std::string("scenes/") + scene + ".json", R"({"objects": []})");
    // Ground, Ball, Can and Crate cover the accepted forms: the four named shapes, a Look without
    // any fields, and colours of three or four numbers. Ghost, Hills and Dunes each carry one
    // fault in a file they refer to, while Plain points to an intact terrain file and serves as
    // the counterpart of the two broken terrains.
    write("scenes/RuinsGame.json", R"({"objects": [
      {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Lighting", "fields": {"fog_start": 10, "fog_end": 90}}]},
      {"name": "Eye", "components": [{"type": "Camera", "fields": {"field_of_view": 70, "priority": 2}}]},
      {"name": "Ground", "components": [{"type": "Look", "fields": {"shape": "plane", "size": [90, 0, 90],
        "color": [0.4, 0.5, 0.3], "texture": "grass", "texture_repeat": [30, 30]}}]},
      {"name": "Ball", "components": [{"type": "Look", "fields": {"shape": "sphere", "center": [0, 1, 0], "unlit": true,
        "color": [1, 1, 0, 0.5]}}]},
      {"name": "Can", "components": [{"type": "Look", "fields": {"shape": "cylinder"}}, {"type": "Look", "fields": {"shape": "capsule"}}]},
      {"name": "Crate", "components": [{"type": "Look"}, {"type": "Lifetime", "fields": {"seconds": 0.5}}]},
      {"name": "Ghost", "components": [{"type": "Look", "fields": {"model": "missing"}}]},
      {"name": "Plain", "components": [{"type": "Terrain", "fields": {"size": [110, 150], "heights": "good",
        "layers": ["grass"]}}, {"type": "TerrainCollider"}]},
      {"name": "Hills", "components": [{"type": "Terrain", "fields": {"heights": "broken"}}]},
      {"name": "Dunes", "components": [{"type": "Terrain", "fields": {"heights": "missing"}}]}]})");
    fs::create_directories(dir / "terrain");
    // Four bytes are too few for the header, so the reader must refuse the file by its length
    // before it takes any sizes from it.
    write("terrain/broken.terrain", "TERR");
    fs::copy_file(fs::path(SHOOTER_SOURCE_DIR) / "assets/terrain/ruins_l0.terrain", dir / "terrain/good.terrain");
    fs::create_directories(dir / "models");
    write("models/broken.glb", "nonsense");
    // The model itself is the shipped crate, which is in order under its own name. Under a name
    // that begins with "soldier_" it is held to what a soldier must have, and the missing "Die"
    // clip becomes a problem.
    fs::copy_file(fs::path(SHOOTER_SOURCE_DIR) / "assets/models/crate.glb", dir / "models/soldier_crate.glb");
    write("templates/Bad.json", R"({"name": "Bad", "components": [{"type": "Look", "fields": {"shape": "cone"}}]})");
    write("templates/Bare.json", R"({"name": "Bare", "components": [{"type": "Look", "fields": {"texture": "nowhere"}}]})");
    // Defines the one texture that Ground and Plain use, so that "nowhere" in Bare.json is the
    // unknown one. The picture copied below belongs to it: an index entry without its file would
    // be a problem of its own and would alter the total.
    write("assets.json", R"({"Sprite": {"grass": {"width": 64, "height": 64}}})");
    fs::create_directories(dir / "pictures");
    fs::copy_file(fs::path(SHOOTER_SOURCE_DIR) / "assets/pictures/ground.png", dir / "pictures/grass.png");

    std::ostringstream out;
    EXPECT_EQ(app::check_content(dir.string(), out), 1);
    std::string d = dir.string();
    // Eight of the fourteen problems are quoted; the others are covered only by the total in the
    // summary line. A rule added for models, looks or terrains can therefore change the number
    // here even when all quoted lines still match. The line for Bare.json stops after the field
    // name and leaves the rest of its message open.
    for (const std::string& line : {
             d + "/templates/Bad.json: object \"Bad\" component \"Look\" field \"shape\": unknown name \"cone\"",
             d + "/templates/Bare.json: object \"Bare\" component \"Look\" field \"texture\"",
             d + "/models/broken.glb: not a valid glTF binary file",
             d + "/models/soldier_crate.glb: has no clip \"Die\"",
             d + "/scenes/RuinsGame.json: Look on \"Ghost\": " + d + "/models/missing.glb: no such model file",
             d + "/scenes/RuinsGame.json: Terrain on \"Hills\": " + d + "/terrain/broken.terrain: shorter than a terrain file's header",
             d + "/scenes/RuinsGame.json: Terrain on \"Dunes\": " + d + "/terrain/missing.terrain: no such terrain file",
             d + "/scenes/RuinsGame.nav: missing: the scene's navigation is not baked",  // terrain is walkable ground
             std::string("content check of ") + d + ": 5 scenes, 2 templates, 14 problems",
         })
        EXPECT_NE(out.str().find(line), std::string::npos) << line << "\nin:\n" << out.str();
}

// A clip or picture of the index without a file the window can play or draw is a problem, and so is
// every scene that names it.
TEST(CheckContent, ASceneThatNamesAClipOrPictureWithoutItsFileIsRefused) {
    namespace fs = std::filesystem;
    const ContentFolder content("check_content_media_test");
    const fs::path& dir = content.dir();
    // This version takes a std::string, unlike the helper in the other tests, but still passes it
    // on as a C string and so suits text only.
    auto write = [&](const std::string& file, const std::string& text) { content.write(file, text.c_str()); };
    for (const char* scene : {"Startup", "MainMenu", "Loading 1", "CutScene"})
        write(std::string("scenes/") + scene + ".json", R"({"objects": []})");
    // Speaker and Logo name index entries whose files are absent. Radio names a clip that has both
    // entry and file, and is there to show that a correct reference is left alone.
    write("scenes/RuinsGame.json", R"({"objects": [
      {"name": "Speaker", "components": [{"type": "AudioSource", "fields": {"clip": "boom"}}]},
      {"name": "Radio", "components": [{"type": "AudioSource", "fields": {"clip": "click"}}]},
      {"name": "Logo", "components": [{"type": "Image", "fields": {"sprite": "logo"}}]}]})");
    // Each entry stands for one case: "boom" and "logo" have no file, "click" and "ground" match
    // theirs, "long" claims 9 seconds for a file of 0.12 seconds, and "liar" has a file whose
    // header does not fit its contents.
    write("assets.json", R"({"AudioClip": {"boom": {"length": 1}, "click": {"length": 0.12}, "long": {"length": 9},
                             "liar": {"length": 1}},
                             "Sprite": {"logo": {"width": 8, "height": 8}, "ground": {"width": 64, "height": 64}}})");
    fs::create_directories(dir / "clips");
    fs::create_directories(dir / "pictures");
    const fs::path shipped = fs::path(SHOOTER_SOURCE_DIR) / "assets";
    // The same recording serves as the good clip and the bad one. It lasts 0.120 s, which agrees
    // with the 0.12 given for "click" and contradicts the 9 given for "long".
    fs::copy_file(shipped / "clips/button_click.wav", dir / "clips/click.wav");
    fs::copy_file(shipped / "clips/button_click.wav", dir / "clips/long.wav");
    // A header whose data chunk claims 256 MiB, followed by 16 bytes.
    const std::string liar = std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x80\xbb\0\0\0\x77\x01\0\x02\0\x10\0", 36) +
                             std::string("data\0\0\0\x10", 8) + "only a few bytes";
    // Written directly and in binary mode, because the helper would stop at the first zero byte.
    // The explicit lengths 36 and 8 keep the zero bytes of the header for the same reason. The
    // size field holds the bytes 00 00 00 10, lowest first, which is 0x10000000 or 268435456,
    // while the text after it is 16 bytes long. The checker has to compare the claim with what the
    // file really holds.
    std::ofstream(dir / "clips/liar.wav", std::ios::binary) << liar;
    fs::copy_file(shipped / "pictures/ground.png", dir / "pictures/ground.png");

    std::ostringstream out;
    EXPECT_EQ(app::check_content(dir.string(), out), 1);
    const std::string d = dir.string();
    // A missing file is reported twice, at the index entry and again at the scene that uses it.
    // The scene's message says that no such clip or sprite exists, although the index lists it: an
    // entry without its file does not count as a known asset when scenes are checked.
    for (const std::string& line : {
             d + "/assets.json: clip \"boom\" has no file " + d + "/clips/boom.wav",
             d + "/assets.json: picture \"logo\" has no file " + d + "/pictures/logo.png",
             d + "/assets.json: clip \"long\" file " + d + "/clips/long.wav lasts 0.120 s, not the 9.000 s the index says",
             d + "/assets.json: clip \"liar\" file " + d + "/clips/liar.wav declares 268435456 bytes of samples but holds only 16",
             d + "/scenes/RuinsGame.json: object \"Speaker\" component \"AudioSource\" field \"clip\": no AudioClip named \"boom\"",
             d + "/scenes/RuinsGame.json: object \"Logo\" component \"Image\" field \"sprite\": no Sprite named \"logo\"",
         })
        EXPECT_NE(out.str().find(line), std::string::npos) << line << "\nin:\n" << out.str();
    EXPECT_EQ(out.str().find("Radio"), std::string::npos) << "a clip with its file is fine";
}

}  // namespace

// Menu wiring that loads but would silently break a screen is reported with the object's path; a
// button bound to an operation that does not exist, or a panel without a canvas group, already stops
// the scene from loading and is reported as such.
TEST(CheckContent, MenuWiringMistakesAreReported) {
    namespace fs = std::filesystem;
    const ContentFolder content("check_content_menu_test");
    const fs::path& dir = content.dir();
    auto write = [&](const std::string& file, const char* text) { content.write(file, text); };
    for (const char* scene : {"Startup", "Loading 1", "CutScene"})
        write(std::string("scenes/") + scene + ".json", R"({"objects": []})");
    // This scene loads, so its faults are found only by checks on the finished wiring. Menues
    // holds four valid panels but no "Store"; LevelsList has 2 entries where 10 are indexed; and
    // the mission has 1 level for 2 buttons. In the shop, "rifle" is not sold at all, while "mp5"
    // is a known item, which lets its negative price and its missing tagged object be reported as
    // well.
    write("scenes/MainMenu.json", R"({"objects": [
      {"name": "Data", "components": [{"type": "GameData", "fields": {"Missions": [{"Levels": [{"reward": 5}]}]}}]},
      {"name": "Menu", "components": [{"type": "UIManager", "fields": {
        "Menues": ["Main/MainMenu", "Main/LevelSelection", "Main/Settings", "Main/ExitMenu"],
        "LevelParent": "Levels", "LevelsList": ["Levels/A", "Levels/B"], "lockButtons": []}}]},
      {"name": "Main", "children": [
        {"name": "MainMenu", "components": [{"type": "CanvasGroup"}]}, {"name": "LevelSelection", "components": [{"type": "CanvasGroup"}]},
        {"name": "Settings", "components": [{"type": "CanvasGroup"}]}, {"name": "ExitMenu", "components": [{"type": "CanvasGroup"}]}]},
      {"name": "Levels", "children": [
        {"name": "A", "components": [{"type": "Button", "fields": {"on_click": [{"target": null, "operation": "SelectLevel"}]}}]},
        {"name": "B", "components": [{"type": "Button"}]}, {"name": "Extra"}]},
      {"name": "Shop", "components": [{"type": "StoreUIManager", "fields": {"Submenues": ["Main/MainMenu"],
        "totalPurchaseables": [{"ProductID": "rifle", "buyLocalBtn": "Levels/B"}, {"ProductID": "mp5", "LocalValue": -1, "buyLocalBtn": "Levels/B"}]}}]}]})");
    // Both faults here belong to loading: Panel carries no component that Menues could refer to,
    // and UIManager offers no operation called "Fly". Both appear in one report, so the first does
    // not hide the second.
    write("scenes/RuinsGame.json", R"({"objects": [
      {"name": "Menu", "components": [{"type": "UIManager", "fields": {"Menues": ["Panel"]}}]},
      {"name": "Panel"},
      {"name": "Go", "components": [{"type": "Button", "fields": {"on_click": [{"target": "Menu", "component": "UIManager", "operation": "Fly"}]}}]}]})");
    write("assets.json", "{}");

    std::ostringstream out;
    EXPECT_EQ(app::check_content(dir.string(), out), 1);
    const std::string menu = dir.string() + "/scenes/MainMenu.json: ", level = dir.string() + "/scenes/RuinsGame.json: ";
    // The two kinds of message differ in form. Wiring mistakes read as component on object path,
    // while the loading errors at the end name the object, the component and the field with its
    // index.
    for (const std::string& line : {
             menu + "Button on \"Levels/A\": a click bound to \"SelectLevel\" has no target object",
             menu + "UIManager on \"Menu\": Menues has no panel \"Store\", which the menu opens by name",
             menu + "UIManager on \"Menu\": LevelsList has 2 entries; the code indexes 10",
             menu + "UIManager on \"Menu\": lockButtons has 0 entries; the code indexes 1",
             menu + "UIManager on \"Menu\": 2 level buttons, but the mission has 1 levels",
             menu + "StoreUIManager on \"Shop\": Submenues has no \"GunStore\", which the store opens at start-up",
             menu + "StoreUIManager on \"Shop\": totalPurchaseables[0] has the item id \"rifle\", which the store does not sell",
             menu + "StoreUIManager on \"Shop\": totalPurchaseables[1] has the negative price -1",
             menu + "StoreUIManager on \"Shop\": totalPurchaseables[1] (\"mp5\"): no object is tagged \"gun2\"",
             level + "object \"Menu\" component \"UIManager\" field \"Menues[0]\": object \"Panel\" has no component",
             level + "object \"Go\" component \"Button\" field \"on_click[0]\": UIManager has no operation \"Fly\"",
         })
        EXPECT_NE(out.str().find(line), std::string::npos) << line << "\nin:\n" << out.str();
}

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

// Level 0 stands on a surface of 40 by 40 around the origin. Guard at (5, 0, 5) and waypoint W1 at
// (3, 0, 3) are on it; FarEnemy at x = 100 and W0 at z = 100 are not. IslandEnemy stands on a
// second surface, 10 wide around x = 60, so it is on the mesh but cut off from the player start by
// the gap. The start of level 1 at x = 500 lies far outside that level's own ground.
TEST(CheckContent, LevelDesignMistakesAreNamedWithTheObjectsPath) {
    namespace fs = std::filesystem;
    const ContentFolder content("check_levels_test");
    const fs::path& dir = content.dir();
    auto write = [&](const std::string& file, const char* text) { content.write(file, text); };
    for (const char* scene : {"Startup", "MainMenu", "Loading 1", "CutScene"}) write(std::string("scenes/") + scene + ".json", R"({"objects": []})");
    // The scene also lists three levels for a mission with two, and the third has no player start.
    // Its colliders rely on the default: one that does not set is_trigger is solid, which is why
    // Exit and Paddock are reported although both have a BoxCollider.
    write("scenes/RuinsGame.json", kBrokenLevels);
    write("assets.json", "{}");

    std::ostringstream out;
    EXPECT_EQ(app::check_content(dir.string(), out), 1);
    const std::string f = (dir / "scenes/RuinsGame.json").string() + ": object ";
    // One object can earn several lines: Zone lacks a collider and also looks for a tag that
    // nobody carries, and Exit has a solid collider as well as a missing tag. Levels are counted
    // from 0 in these messages, so "level 2" is the third entry of AllLevels.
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
    // Objects without a fault must not be accused. The fragments are cut to avoid innocent
    // mentions: Walker is quoted in the line about its waypoint W0, so only its path followed by
    // ": the enemy" counts as a complaint. DestroyHeli is matched only where its name closes a
    // line, the place where the messages above put the name of something missing.
    for (const char* fine : {"\"Levels/L0/Guard\": the enemy", "\"Levels/L0/Walker\": the enemy", "\"Levels/L0/Route/W1\"",
                             "\"Poses/S0\"", "DestroyHeli\"\n"})
        EXPECT_EQ(out.str().find(fine), std::string::npos) << fine << " has nothing wrong\n" << out.str();
}

}  // namespace

// Every scene's copy of the mission data must match: the first one loaded stays live for the run.
TEST(CheckContent, MissionDataCopiesThatDifferAreReported) {
    namespace fs = std::filesystem;
    const ContentFolder content("check_content_missions_test");
    const fs::path& dir = content.dir();
    auto write = [&](const std::string& file, const char* text) { content.write(file, text); };
    for (const char* scene : {"Startup", "Loading 1", "CutScene"})
        write(std::string("scenes/") + scene + ".json", R"({"objects": []})");
    // This copy and the one in RuinsGame agree in mission name, objective and target, and differ
    // in one number: the reward is 100 here and 150 there. A single differing field is enough for
    // a report.
    write("scenes/MainMenu.json", R"({"objects": [{"name": "GameData", "components": [{"type": "GameData",
      "fields": {"Missions": [{"name": "Ruins", "Levels": [{"objective": "Gate", "reward": 100, "target": 2}]}]}}]}]})");
    write("scenes/RuinsGame.json", R"({"objects": [{"name": "Data", "components": [{"type": "GameData",
      "fields": {"Missions": [{"name": "Ruins", "Levels": [{"objective": "Gate", "reward": 150, "target": 2}]}]}}]}]})");
    write("assets.json", "{}");

    std::ostringstream out;
    EXPECT_EQ(app::check_content(dir.string(), out), 1);
    const std::string d = dir.string();
    // The later scene of the build list is blamed and the earlier one is cited as the reference:
    // MainMenu stands at position 1 and RuinsGame at 3.
    const std::string line = d + "/scenes/RuinsGame.json: GameData on \"Data\": its missions differ from those of " + d +
                             "/scenes/MainMenu.json";
    EXPECT_NE(out.str().find(line), std::string::npos) << line << "\nin:\n" << out.str();
}

// A committed navigation bake must match its scene, so nobody ships a level whose meshes are built
// at every load (or, worse, an old bake that a load would refuse).
TEST(CheckContent, NavigationBakesThatDoNotMatchTheirScenesAreReported) {
    const ContentFolder content("check_content_bakes_test");
    const std::string d = content.dir().string();
    for (const char* scene : {"Startup", "Loading 1", "CutScene", "MainMenu"})
        content.write(std::string("scenes/") + scene + ".json", R"({"objects": []})");
    content.write("assets.json", "{}");
    // Rewrites the level with its ground at the given x position, which is passed as text because
    // it is pasted straight into the JSON. Moving the ground is how a step makes an existing bake
    // outdated. L0 is inactive in the scene, yet its mesh is required all the same.
    auto level = [&](const char* ground_x) {
        content.write("scenes/RuinsGame.json", (std::string(R"({"objects": [{"name": "Levels", "children": [
          {"name": "L0", "active": false, "children": [{"name": "Ground", "position": [)") + ground_x +
                                                R"(, -0.5, 0], "components": [{"type": "NavSurface", "fields": {"size": [20, 1, 20]}}]}]}]}]})")
                                                   .c_str());
    };
    const std::string bake = d + "/scenes/RuinsGame.nav", again = "; bake it again with tools/game --bake-navigation";
    // One stage in the life of a bake: change alters the folder, then the content check runs and
    // its output is compared with problem.
    struct Step {
        const char* what;
        std::function<void()> change;
        std::string problem;  // empty: the bakes are in order
    };
    // The steps share one folder and build on each other, so their order matters. The ground can
    // only become stale after the first bake, and "baked again" proves that a new bake clears the
    // report. The damaged RuinsGame.nav is still there in the last step, which therefore looks
    // just for the line about CutScene. The lambdas capture by reference and run inside this test,
    // while the locals they use are alive.
    const std::vector<Step> steps = {
        {"not baked", [&] { level("0"); }, bake + ": missing: the scene's navigation is not baked" + again},
        {"baked", [&] { std::ostringstream out; EXPECT_EQ(app::bake_navigation(d, out), 0) << out.str(); }, ""},
        {"the ground moved", [&] { level("5"); }, bake + ": stale: no mesh for \"Levels/L0\"" + again},
        {"baked again", [&] { std::ostringstream out; EXPECT_EQ(app::bake_navigation(d, out), 0) << out.str(); }, ""},
        {"damaged", [&] { content.write("scenes/RuinsGame.nav", "{}"); }, bake + ": not a navigation bake" + again},
        {"a bake beside a scene without ground",
         [&] { content.write("scenes/CutScene.nav", "x"); },
         d + "/scenes/CutScene.nav: the scene has no walkable ground to bake" + again},
    };
    for (const Step& step : steps) {
        // Adds the step's name to any failure below, since all steps fail at the same lines of
        // code.
        SCOPED_TRACE(step.what);
        step.change();
        std::ostringstream out;
        // The result is not compared, because this test is concerned with the lines about bakes
        // and not with the rest of the content.
        app::check_content(d, out);
        if (step.problem.empty()) {
            // Every bake problem in the table has ".nav:" after the file's path, so the absence of
            // that text means that no bake was complained about.
            EXPECT_EQ(out.str().find(".nav:"), std::string::npos) << out.str();
        } else {
            // The added line break makes the match run to the end of the line, so a message with
            // further text after the advice to bake again would fail.
            EXPECT_NE(out.str().find(step.problem + "\n"), std::string::npos) << step.problem << "\nin:\n" << out.str();
        }
    }
}

// The game loads the menu, the level loading screen and the level by build position: a build list that
// moves one of them, or leaves out a scene the game loads, is named.
TEST(CheckContent, ABuildListOutOfTheGamesOrderIsReported) {
    const ContentFolder content("check_content_build_list_test");
    std::ifstream shipped(content.dir() / "settings.json");
    // Reads the whole file into memory before it is overwritten below. The parentheses around the
    // first argument keep the compiler from taking this line for a function declaration.
    std::string settings((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    const std::string list = R"("scenes": ["Startup", "MainMenu", "Loading 1", "RuinsGame", "CutScene"])";
    // The list is searched for as exact text, spacing included. If it were not found, the replace
    // below would get an invalid position and throw, so the test stops here with a clear message
    // instead.
    ASSERT_NE(settings.find(list), std::string::npos) << "the shipped build list changed";
    // Swaps MainMenu and "Loading 1" and drops CutScene. Positions count from 0 with Startup, so
    // MainMenu now stands at 2 instead of 1, and "Loading 1" at 1 instead of 2. RuinsGame keeps
    // position 3 and gives no line to look for.
    settings.replace(settings.find(list), list.size(), R"("scenes": ["Startup", "Loading 1", "MainMenu", "RuinsGame"])");
    content.write("settings.json", settings.c_str());

    std::ostringstream out;
    // No scene files are written here, so the listed scenes without files already make the check
    // fail. The result alone would not show that the order was noticed; the three lines below do.
    EXPECT_EQ(app::check_content(content.dir().string(), out), 1);
    const std::string file = content.dir().string() + "/settings.json: ";
    for (const std::string& line : {file + "scene \"MainMenu\" must be at build position 1, not 2",
                                    file + "scene \"Loading 1\" must be at build position 2, not 1",
                                    file + "the build list has no scene \"CutScene\""})
        EXPECT_NE(out.str().find(line), std::string::npos) << line << "\nin:\n" << out.str();
}
