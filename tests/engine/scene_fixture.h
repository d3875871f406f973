/*
 * Writes authored JSON into a private temporary folder, has an engine read it, and gives tests a
 * registered component to inspect afterwards. A test writes its files first, then loads the shared
 * content if its scenes copy templates, and only then prepares a scene, either to collect its
 * problems or to make it the running one. The component notes what it saw when created and which
 * operations were called on it. Engine and folder belong to one test and go with its fixture.
 */
#pragma once
// Scene-file tests: a folder of asset files written by the test, an engine reading scenes from it, and
// a component with a field of every kind the loader must handle.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/register_components.h"
#include "engine/scene/content_loader.h"
#include "engine/scene/file_scenes.h"
#include "platform/engine/all.h"
#include "platform/engine/audio.h"
#include "platform/engine/template.h"
#include "platform/engine/ui.h"

namespace scene_test {

enum class Mode { Guard, Patrol, Chase };
// The argument only picks the overload by its type; its value is not read. The numbers must equal
// the enumerators' own values, so Patrol is 1 only while it stands second in the enum.
constexpr auto enum_names(Mode) {
    return std::array{eng::EnumName{"Guard", 0}, eng::EnumName{"Patrol", 1}, eng::EnumName{"Chase", 2}};
}

// Shaped like the game's authored records (a level of a mission).
struct Stage {
    std::string objective;
    int reward = 0;
    int target = 0;
    bool isSniperLevel = false;
    static void describe(eng::RecordBuilder<Stage>& r) {
        r.field("objective", &Stage::objective);
        r.field("reward", &Stage::reward);
        r.field("target", &Stage::target);
        r.field("isSniperLevel", &Stage::isSniperLevel);
    }
};

class Probe : public eng::Component {
public:
    float speed = 1;
    int count = 0;
    bool flag = false;
    std::string label;
    eng::Vec3 offset;
    eng::Quat turn;
    eng::Color tint;
    Mode mode = Mode::Guard;
    std::vector<int> numbers;
    std::vector<Stage> stages;
    eng::Ref<eng::Object> other;
    eng::Ref<Probe> peer;
    std::vector<eng::Ref<eng::Object>> waypoints;
    std::shared_ptr<const eng::Sprite> picture;
    std::shared_ptr<const eng::AudioClip> clip;
    std::shared_ptr<const eng::Template> spawn;

    // What the other probe's label was when this one was created: shows that fields come first.
    std::string peer_label_at_creation;
    std::vector<std::string> heard;

    static void describe(eng::TypeBuilder<Probe>& t) {
        t.name("Probe");
        t.field("speed", &Probe::speed);
        t.field("count", &Probe::count);
        t.field("flag", &Probe::flag);
        t.field("label", &Probe::label);
        t.field("offset", &Probe::offset);
        t.field("turn", &Probe::turn);
        t.field("tint", &Probe::tint);
        t.field("mode", &Probe::mode);
        t.field("numbers", &Probe::numbers);
        t.field("stages", &Probe::stages);
        t.field("other", &Probe::other);
        t.field("peer", &Probe::peer);
        t.field("waypoints", &Probe::waypoints);
        t.field("picture", &Probe::picture);
        t.field("clip", &Probe::clip);
        t.field("spawn", &Probe::spawn);
        t.runtime("peer_label_at_creation", &Probe::peer_label_at_creation);
        t.state("heard", &Probe::heard);
        t.op("Hit", &Probe::Hit);
        t.op("SetVolume", &Probe::SetVolume);
        t.op("Poke", &Probe::Poke);
    }
    void on_created() override {
        // An empty peer leaves the string blank. The label is copied, so later changes to the peer
        // do not show here.
        if (peer) peer_label_at_creation = peer->label;
    }
    // The operations append to one list, which keeps call order and repeats: Hit(5) then Poke()
    // leaves "Hit 5", "Poke".
    void Hit(int damage) { heard.push_back("Hit " + std::to_string(damage)); }
    void SetVolume(float v) { heard.push_back("SetVolume " + std::to_string(v)); }
    void Poke() { heard.push_back("Poke"); }
};

// A folder of content files, removed afterwards.
class ContentFolder {
public:
    ContentFolder() {
        static std::atomic<int> counter{0};
        // The process id keeps test processes running side by side apart, the counter folders
        // within one process: process 4242 gets scene_test_4242_0, then scene_test_4242_1.
        dir_ = std::filesystem::temp_directory_path() /
               ("scene_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directories(dir_ / "templates");
    }
    ~ContentFolder() {
        std::error_code ec;
        // File errors land in ec instead of being thrown, since an exception leaving a destructor
        // would end the test process.
        std::filesystem::remove_all(dir_, ec);
    }
    void write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((dir_ / relative).parent_path());
        // Replaces a file already there. Binary mode keeps the size equal to text.size(), and the
        // temporary stream closes, and so flushes, before the method returns.
        std::ofstream(dir_ / relative, std::ios::binary) << text;
    }
    std::string path() const { return dir_.string(); }
    std::string scene_file(const std::string& name) const { return path() + "/scenes/" + name + ".json"; }

private:
    std::filesystem::path dir_;
};

class SceneFiles : public ::testing::Test {
protected:
    void SetUp() override {
        eng::register_engine_components();
        eng::register_type<Probe>();
    }

    // Loads assets and templates, then reads scene `name` from the folder.
    std::vector<std::string> load_content() { return eng::load_content(engine, content.path()); }
    // The prepared scene is dropped, so the running one is untouched; an empty result means the
    // file was accepted.
    std::vector<std::string> problems_of(const std::string& name) {
        std::vector<std::string> problems;
        eng::prepare_scene_file(engine, content.scene_file(name), problems);
        return problems;
    }
    // Makes the scene the running one; fails the test if it does not load.
    void open_scene(const std::string& name) {
        std::vector<std::string> problems;
        auto scene = eng::prepare_scene_file(engine, content.scene_file(name), problems);
        // A failed ASSERT returns only from this method; the calling test goes on.
        ASSERT_TRUE(scene) << (problems.empty() ? "" : problems.front());
        engine.load_prepared_scene(scene, name);
        // Scene changes happen at the end of a frame, so a zero-length one is run here.
        engine.advance(0);
    }
    // Null both when no object has this path and when the object has no Probe.
    Probe* probe(const std::string& path) {
        eng::Object* o = engine.find_including_inactive(path);
        return o ? o->get_component<Probe>() : nullptr;
    }

    // Members are destroyed in reverse, so the folder is deleted before the engine goes.
    eng::Engine engine;
    ContentFolder content;
};

}  // namespace scene_test
