// Fuzzes the scene loader: any bytes are read as a scene file; a scene that passes the checks is built
// and run for a frame. Nothing may crash, leak or hang; checking must not touch the running scene, and
// a refused scene must come with at least one message.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "engine/register_components.h"
#include "engine/scene/content_loader.h"
#include "engine/scene/file_scenes.h"
#include "platform/engine/all.h"
#include "platform/engine/audio.h"
#include "platform/engine/template.h"
#include "platform/engine/ui.h"
#include <array>

namespace {

enum class Mode { Guard, Patrol };
constexpr auto enum_names(Mode) { return std::array{eng::EnumName{"Guard", 0}, eng::EnumName{"Patrol", 1}}; }

struct Stage {
    std::string objective;
    int reward = 0;
    bool isSniperLevel = false;
    static void describe(eng::RecordBuilder<Stage>& r) {
        r.field("objective", &Stage::objective)
            .field("reward", &Stage::reward)
            .field("isSniperLevel", &Stage::isSniperLevel);
    }
};

// One field of every kind the loader reads.
struct FuzzProbe : eng::Component {
    float speed = 1;
    int count = 0;
    std::string label;
    eng::Quat turn;
    eng::Color tint;
    Mode mode = Mode::Guard;
    std::vector<Stage> stages;
    eng::Ref<eng::Object> other;
    eng::Ref<FuzzProbe> peer;
    std::vector<eng::Ref<eng::Object>> waypoints;
    std::shared_ptr<const eng::Sprite> picture;
    std::shared_ptr<const eng::Template> spawn;
    eng::Value argument;
    static void describe(eng::TypeBuilder<FuzzProbe>& t) {
        t.name("FuzzProbe");
        t.field("speed", &FuzzProbe::speed).field("count", &FuzzProbe::count).field("label", &FuzzProbe::label);
        t.field("turn", &FuzzProbe::turn).field("tint", &FuzzProbe::tint).field("mode", &FuzzProbe::mode);
        t.field("stages", &FuzzProbe::stages).field("other", &FuzzProbe::other).field("peer", &FuzzProbe::peer);
        t.field("waypoints", &FuzzProbe::waypoints).field("picture", &FuzzProbe::picture);
        t.field("spawn", &FuzzProbe::spawn).field("argument", &FuzzProbe::argument);
        t.op("Hit", &FuzzProbe::Hit).op("Poke", &FuzzProbe::Poke);
    }
    // Copies its template once, so building copies is fuzzed too.
    void on_first_active() override {
        if (spawn && !object().parent()) eng::instantiate(engine(), spawn, {}, {}, &object());
    }
    void Hit(int) {}
    void Poke() {}
};

constexpr const char* kEnemy =
    R"({"name": "Enemy", "components": [{"type": "FuzzProbe", "fields": {"other": "Enemy/Body", "peer": {"id": "b"}}}],
  "children": [{"name": "Body", "id": "b", "components": [{"type": "FuzzProbe"}, {"type": "Button", "fields": {"on_click": [
    {"target": "Enemy", "component": "FuzzProbe", "operation": "Hit", "argument": 1}]}}]}]})";

struct World {
    eng::Engine engine;
    World() {
        eng::register_engine_components();
        eng::register_type<FuzzProbe>();
        engine.log().set_capacity(256);
        namespace fs = std::filesystem;
        fs::path dir = fs::temp_directory_path() / ("scene_fuzz_" + std::to_string(::getpid()));
        fs::create_directories(dir / "templates");
        std::ofstream(dir / "templates/Enemy.json") << kEnemy;
        std::ofstream(dir / "assets.json")
            << R"({"Sprite": {"logo": {"width": 8}}, "AudioClip": {"shot": {"length": 1}}})";
        eng::load_content(engine, dir.string());
        fs::remove_all(dir);
        engine.create_object("Running");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    eng::Engine& e = world.engine;
    std::vector<std::string> problems;
    std::size_t objects = e.objects().size();
    auto scene =
        eng::prepare_scene(e, "fuzz.json", std::string_view(reinterpret_cast<const char*>(data), size), problems);
    if (e.objects().size() != objects) __builtin_trap();  // checking touched the running scene
    if (!scene) {
        if (problems.empty()) __builtin_trap();  // refused without saying why
        return 0;
    }
    e.load_prepared_scene(scene, "fuzz");
    e.advance(0);
    e.advance(1 / 60.0f);
    return 0;
}
