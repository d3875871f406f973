// Loading a level scene from files to its first frame: 5 level parts, 60 enemies copied from a template
// (each with waypoints and six body-part colliders) and the level's user interface. Target: under 50 ms,
// navigation mesh build not included. Also the start-up load of assets and templates on its own.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/register_components.h"
#include "engine/scene/content_loader.h"
#include "engine/scene/file_scenes.h"
#include "platform/engine/all.h"
#include "platform/engine/audio.h"
#include "platform/engine/json.h"

namespace {

using eng::Value;
using Map = Value::Map;
using Array = Value::Array;

// Five parts of twelve make the 60 enemies. kWaypointsPerPart must stay at 3 or more for the three
// stops of a route to differ, as level_part wraps the index.
constexpr int kParts = 5;
constexpr int kEnemiesPerPart = 12;
constexpr int kWaypointsPerPart = 6;

// Stand-ins for the game's components, with as many fields as theirs.
struct Soldier : eng::Component {
    std::vector<eng::Ref<eng::Object>> waypoints;
    eng::Ref<eng::Object> head, body;
    float walkSpeed = 1.5f, runSpeed = 4, sightRange = 30, fireRate = 0.3f, health = 100;
    bool patrol = true;
    std::shared_ptr<const eng::AudioClip> shot;
    static void describe(eng::TypeBuilder<Soldier>& t) {
        t.name("BenchSoldier");
        t.field("waypoints", &Soldier::waypoints).field("head", &Soldier::head).field("body", &Soldier::body);
        t.field("walkSpeed", &Soldier::walkSpeed).field("runSpeed", &Soldier::runSpeed);
        t.field("sightRange", &Soldier::sightRange).field("fireRate", &Soldier::fireRate);
        t.field("health", &Soldier::health).field("patrol", &Soldier::patrol).field("shot", &Soldier::shot);
    }
};
struct BodyPart : eng::Component {
    // The template gives this as the object path "Enemy", so a component reference is written in
    // content as the path of the object that holds the component.
    eng::Ref<Soldier> owner;
    float damageMultiplier = 1;
    static void describe(eng::TypeBuilder<BodyPart>& t) {
        t.name("BenchBodyPart").field("owner", &BodyPart::owner).field("damageMultiplier", &BodyPart::damageMultiplier);
    }
};
struct Controller : eng::Component {
    std::vector<eng::Ref<eng::Object>> levels;
    static void describe(eng::TypeBuilder<Controller>& t) {
        t.name("BenchController").field("levels", &Controller::levels);
        // Buttons and the slider name these operations as plain strings in user_interface, so a
        // rename here has to be repeated there.
        t.op("OnPausePressed", &Controller::OnPausePressed).op("SetVolume", &Controller::SetVolume);
    }
    void OnPausePressed() {}
    void SetVolume(float) {}
};

Value vec(float x, float y, float z) { return Array{x, y, z}; }
Value component(const char* type, Map fields = {}) { return Map{{"type", type}, {"fields", std::move(fields)}}; }

// Describes one soldier as a root with six children: body, head and four limbs, each with a
// collider and a BenchBodyPart that points back at the root. With the root's own capsule that
// makes seven colliders per enemy.
Value enemy_template() {
    const char* limbs[][2] = {{"LeftArm", "CapsuleCollider"},
                              {"RightArm", "CapsuleCollider"},
                              {"LeftLeg", "CapsuleCollider"},
                              {"RightLeg", "CapsuleCollider"}};
    // The body gives no damageMultiplier, leaving BodyPart's initial 1, while the head sets 4 and
    // the limbs 0.5.
    Array children{
        Map{{"name", "Body"},
            {"tag", "Body"},
            {"position", vec(0, 1.2f, 0)},
            {"components", Array{component("BoxCollider", {{"size", vec(0.5f, 0.7f, 0.3f)}}),
                                 component("BenchBodyPart", {{"owner", "Enemy"}})}}},
        Map{{"name", "Head"},
            {"tag", "Head"},
            {"position", vec(0, 1.7f, 0)},
            {"components", Array{component("SphereCollider", {{"radius", 0.15f}}),
                                 component("BenchBodyPart", {{"owner", "Enemy"}, {"damageMultiplier", 4}})}}},
    };
    for (auto& [name, kind] : limbs)
        children.push_back(
            Map{{"name", name},
                {"position", vec(0, 0.8f, 0)},
                {"components", Array{component(kind, {{"radius", 0.1f}, {"height", 0.7f}}),
                                     component("BenchBodyPart", {{"owner", "Enemy"}, {"damageMultiplier", 0.5f}})}}});
    // Paths such as "Enemy/Head" start at the template's own root name, so renaming the root means
    // changing head, body and each owner too. "shot" and "Soldier" are names of assets that
    // content_dir writes to assets.json.
    return Map{
        {"name", "Enemy"},
        {"tag", "enemy_soldier"},
        {"components",
         Array{component("BenchSoldier", {{"head", "Enemy/Head"}, {"body", "Enemy/Body"}, {"shot", "shot"}}),
               component("CapsuleCollider", {{"radius", 0.4f}, {"height", 1.8f}}),
               component("Animator", {{"controller", "Soldier"}}), component("AudioSource", {{"clip", "shot"}})}},
        {"children", std::move(children)}};
}

// Describes part k, laid out along z in steps of 50: for k = 2 the waypoints lie at z = 100 and
// the enemies at z = 105. Ground and the group objects get no position of their own.
Value level_part(int k) {
    std::string part = "Level " + std::to_string(k + 1);
    Array waypoints, enemies;
    for (int w = 0; w < kWaypointsPerPart; ++w)
        waypoints.push_back(Map{{"name", "W" + std::to_string(w)}, {"position", vec(w * 3.0f, 0, k * 50.0f)}});
    for (int e = 0; e < kEnemiesPerPart; ++e) {
        Array route;
        // Three neighbouring waypoints starting at the enemy's own number, wrapped: enemy 5 gets
        // W5, W0 and W1. The path begins with the part's name, since the waypoint names repeat in
        // every part.
        for (int w = 0; w < 3; ++w)
            route.push_back(part + "/Waypoints/W" + std::to_string((e + w) % kWaypointsPerPart));
        // Only what differs from the template is stored: name, position and route. The remaining
        // fields and the children come from templates/Enemy.json.
        enemies.push_back(
            Map{{"template", "Enemy"},
                {"name", "Enemy " + std::to_string(e)},
                {"position", vec(e * 2.0f, 0, k * 50.0f + 5)},
                {"overrides", Array{Map{{"component", "BenchSoldier"}, {"fields", Map{{"waypoints", route}}}}}}});
    }
    // Only the first part starts active. The id has to match the one level_scene puts in the
    // controller's levels list, and the name has to match the start of the route paths above.
    return Map{{"name", part},
               {"id", "part-" + std::to_string(k)},
               {"active", k == 0},
               {"children", Array{Map{{"name", "Ground"},
                                      {"components", Array{component("BoxCollider", {{"size", vec(60, 1, 40)}})}}},
                                  Map{{"name", "Waypoints"}, {"children", std::move(waypoints)}},
                                  Map{{"name", "Enemies"}, {"children", std::move(enemies)}}}}};
}

Value widget(const std::string& name, const char* type, Map fields = {}) {
    return Map{{"name", name}, {"components", Array{component(type, std::move(fields))}}};
}

// Builds 48 objects: the canvas, five named widgets, 30 icons and three panels with three buttons
// each.
Value user_interface() {
    // Pause gives its target by id and Volume by name, so the load has both kinds of reference to
    // resolve.
    Array hud{widget("Health", "Image", {{"sprite", "health"}, {"fill_amount", 1}}),
              widget("Objective", "Text", {{"text", "Eliminate the targets"}}),
              widget("Kills", "Text", {{"text", "0/12"}}),
              widget("Pause", "Button",
                     {{"on_click", Array{Map{{"target", {Map{{"id", "controller"}}}},
                                             {"component", "BenchController"},
                                             {"operation", "OnPausePressed"}}}}}),
              widget("Volume", "Slider",
                     {{"on_value_changed", Array{Map{{"target", "GameplayController"},
                                                     {"component", "BenchController"},
                                                     {"operation", "SetVolume"},
                                                     {"dynamic", true}}}}})};
    for (int i = 0; i < 30; ++i) hud.push_back(widget("Icon " + std::to_string(i), "Image", {{"sprite", "button"}}));
    Array panels;
    for (const char* p : {"PausePanel", "WinPanel", "FailPanel"}) {
        Array buttons;
        for (const char* b : {"Home", "Replay", "Continue"})
            buttons.push_back(
                widget(b, "Button",
                       {{"on_click", Array{Map{{"target", "GameplayController"}, {"operation", "OnPausePressed"}}}}}));
        panels.push_back(Map{{"name", p},
                             {"active", false},
                             {"components", Array{component("CanvasGroup")}},
                             {"children", std::move(buttons)}});
    }
    hud.insert(hud.end(), panels.begin(), panels.end());
    return Map{{"name", "Canvas"}, {"layer", 5}, {"children", std::move(hud)}};
}

// Puts the whole scene together: 94 objects per part once the templates are expanded, five parts,
// the controller and the 48 of the interface, 519 in all.
Value level_scene() {
    Array objects;
    Array parts;
    for (int k = 0; k < kParts; ++k) {
        objects.push_back(level_part(k));
        parts.push_back(Map{{"id", "part-" + std::to_string(k)}});
    }
    objects.push_back(Map{{"name", "GameplayController"},
                          {"id", "controller"},
                          {"components", Array{component("BenchController", {{"levels", std::move(parts)}})}}});
    objects.push_back(user_interface());
    return Map{{"objects", std::move(objects)}};
}

// The content folder, written once per run.
const std::string& content_dir() {
    // A static initialised by a lambda runs it on the first call only, so later calls return the
    // same path without writing the files again.
    static const std::string dir = [] {
        namespace fs = std::filesystem;
        fs::path d = fs::temp_directory_path() / ("scene_load_bench_" + std::to_string(::getpid()));
        // Both folders must exist before the writes, as an ofstream creates files but not
        // directories.
        fs::create_directories(d / "scenes");
        fs::create_directories(d / "templates");
        // The stream is a temporary, so each file is flushed and closed at the end of its
        // statement, before anything reads it.
        auto write = [&](const char* file, const Value& v) { std::ofstream(d / file) << eng::to_json(v); };
        write("assets.json",
              Map{{"AudioClip", Map{{"shot", Map{{"length", 0.4}}}, {"step", Map{{"length", 0.2}}}}},
                  {"Sprite", Map{{"health", Map{{"width", 256}, {"height", 32}}}, {"button", Map{}}}},
                  {"AnimatorData", Map{{"Soldier", Map{{"states", Array{Map{{"name", "Idle"}, {"loop", true}},
                                                                        Map{{"name", "Walk"}, {"loop", true}}}},
                                                       {"default_state", "Idle"}}}}}});
        write("templates/Enemy.json", enemy_template());
        // The file name without its extension is the scene name that setup puts in the build list
        // and the first benchmark loads.
        write("scenes/RuinsGame.json", level_scene());
        // atexit takes a plain function pointer, so the lambda can capture nothing and has to work
        // out the folder's path again.
        std::atexit(
            [] { fs::remove_all(fs::temp_directory_path() / ("scene_load_bench_" + std::to_string(::getpid()))); });
        return d.string();
    }();
    return dir;
}

// Called before load_content in each benchmark, so that the Bench components are registered by
// name when the template and scene that mention them are read.
void setup(eng::Engine& e) {
    eng::register_engine_components();
    eng::register_type<Soldier>();
    eng::register_type<BodyPart>();
    eng::register_type<Controller>();
    e.log().set_capacity(1000);
    e.set_build_list({"RuinsGame"});
    e.set_scene_source(std::make_shared<eng::FileSceneSource>(e, content_dir() + "/scenes"));
}

void BM_LoadLevelSceneToFirstFrame(benchmark::State& state) {
    eng::Engine e;
    setup(e);
    // Done once outside the timed loop, so the figure covers the scene alone; assets and templates
    // have their own benchmark below.
    auto problems = eng::load_content(e, content_dir());
    if (!problems.empty()) return state.SkipWithError(problems.front().c_str());
    for (auto _ : state) {
        if (!e.load_scene("RuinsGame")) return state.SkipWithError("the level scene was refused");
        e.advance(0);          // the load takes its place: objects, fields, created and enabled calls
        e.advance(1 / 60.0f);  // the first frame: first-active calls, physics step, frame calls
    }
    // A kept log line of any level other than Info fails the run, so a load that logs a warning
    // does not pass as a good time.
    for (auto& line : e.log().lines())
        if (line.level != eng::LogLevel::Info) return state.SkipWithError(line.text.c_str());
    state.counters["objects"] = static_cast<double>(e.objects().size());
}
BENCHMARK(BM_LoadLevelSceneToFirstFrame)->Unit(benchmark::kMillisecond);

// Reading and checking alone, as --check-content does for this scene.
void BM_CheckLevelScene(benchmark::State& state) {
    eng::Engine e;
    setup(e);
    eng::load_content(e, content_dir());
    for (auto _ : state) {
        std::vector<std::string> problems;
        benchmark::DoNotOptimize(eng::prepare_scene_file(e, content_dir() + "/scenes/RuinsGame.json", problems));
    }
}
BENCHMARK(BM_CheckLevelScene)->Unit(benchmark::kMillisecond);

void BM_LoadAssetsAndTemplates(benchmark::State& state) {
    for (auto _ : state) {
        // The engine is built and destroyed inside the loop, so the time includes that and the
        // registrations in setup as well as the content load.
        eng::Engine e;
        setup(e);
        benchmark::DoNotOptimize(eng::load_content(e, content_dir()));
    }
}
BENCHMARK(BM_LoadAssetsAndTemplates)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
