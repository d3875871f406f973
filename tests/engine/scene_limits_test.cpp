// Content that would cost more than a device has: templates that multiply, templates nested too deep,
// huge files and files that are not files. Each is refused with a message, before anything is built.
#include <sys/stat.h>

#include <gmock/gmock.h>

#include "engine/scene/scene_tree.h"
#include "platform/engine/json.h"
#include "tests/engine/scene_fixture.h"

namespace scene_test {
namespace {

using ::testing::HasSubstr;

class SceneLimits : public SceneFiles {
protected:
    // Looks for text anywhere in one of the problems. A miss records a failure that does not stop
    // the test and prints the whole list, so callers can ignore the result.
    bool reported(const std::vector<std::string>& problems, const std::string& text) {
        for (auto& p : problems)
            if (p.find(text) != std::string::npos) return true;
        ADD_FAILURE() << "no problem says: " << text << "\n" << ::testing::PrintToString(problems);
        return false;
    }
    // A template named name holding `copies` copies of template `of`.
    void copies_of(const std::string& name, const std::string& of, int copies) {
        std::string children;
        // The separator goes before every entry but the first, as JSON allows no trailing comma:
        // two copies of T0 give {"template": "T0"}, {"template": "T0"}.
        for (int i = 0; i < copies; ++i) children += std::string(i ? ", " : "") + R"({"template": ")" + of + "\"}";
        content.write("templates/" + name + ".json", R"({"name": ")" + name + R"(", "children": [)" + children + "]}");
    }
};

// Ten files under 1 KB, each ten copies of the one before: 10^10 objects if nothing stopped it.
TEST_F(SceneLimits, TemplatesThatMultiplyAreRefusedWithTheirChain) {
    content.write("templates/T0.json", R"({"name": "T0"})");
    // Each template counts itself plus ten copies, so the sizes run T0 = 1, T1 = 11, T2 = 111, up
    // to T5 = 111111; T6 would be 1111111.
    for (int k = 1; k <= 9; ++k) copies_of("T" + std::to_string(k), "T" + std::to_string(k - 1), 10);
    content.write("scenes/Bomb.json", R"({"objects": [{"template": "T9"}]})");
    // Under the limit one by one, over it together.
    content.write("scenes/Crowd.json", R"({"objects": [{"template": "T5"}, {"template": "T5"}, {"template": "T5"}]})");
    // Templates have to be loaded before the scenes are prepared, because scenes look them up by
    // name in the engine.
    auto problems = load_content();
    // The chain goes from the refused template inwards, giving the expanded size of what is copied
    // at each link: 111111 for T5, 11111 for T4.
    reported(problems, "T6.json: more than " + std::to_string(eng::max_expanded_objects) +
                           " objects once its template copies are expanded: object \"T6/T5\" copies \"T5\" (111111 "
                           "objects) -> object \"T5/T4\" copies \"T4\" (11111 objects)");
    // T5 is the largest that fits. T6 is refused and never registered, so T9, built on it through
    // T7 and T8, is missing too, and Bomb fails on the name rather than on a count.
    EXPECT_TRUE(engine.assets().find<eng::Template>("T5"));
    EXPECT_FALSE(engine.assets().find<eng::Template>("T6"));
    EXPECT_FALSE(engine.assets().find<eng::Template>("T9"));
    reported(problems_of("Bomb"), "no Template named \"T9\"");
    // Three copies of 111111 objects make 333333. The test therefore needs a limit of at least
    // 111111, for T5 to load, and below 333333.
    reported(problems_of("Crowd"), "Crowd.json: more than");
    // Neither loading templates nor preparing the refused scenes may leave objects in the engine.
    EXPECT_EQ(engine.objects().size(), 0u);
}

// Without template copies there is no chain to name: the message ends with the count.
TEST_F(SceneLimits, AFlatSceneOverTheLimitIsRefusedWithItsCountAlone) {
    std::string objects;
    // The loop includes the limit itself, so the scene holds exactly one object too many.
    for (std::size_t i = 0; i <= eng::max_expanded_objects; ++i) objects += i ? R"(,{"name":"o"})" : R"({"name":"o"})";
    content.write("scenes/Flat.json", R"({"objects": [)" + objects + "]}");
    load_content();
    const auto problems = problems_of("Flat");
    reported(problems, "Flat.json: more than " + std::to_string(eng::max_expanded_objects) + " objects");
    // "expanded" belongs to the wording for template copies, so it must not turn up for a flat
    // scene.
    for (auto& p : problems) EXPECT_THAT(p, ::testing::Not(HasSubstr("expanded"))) << p;
}

TEST_F(SceneLimits, TemplatesNestedTooDeepAreRefused) {
    content.write("templates/N0.json", R"({"name": "N0"})");
    // N0 copies nothing and each later template wraps the one before, so Nk is k copies deep and
    // the last one written is a single step over the limit.
    for (int k = 1; k <= eng::max_template_nesting + 1; ++k) copies_of("N" + std::to_string(k), "N" + std::to_string(k - 1), 1);
    auto problems = load_content();
    const std::string deepest = "N" + std::to_string(eng::max_template_nesting + 1);
    // The child's name N16 is spelled out, so this text matches only while max_template_nesting is
    // 16; a new limit needs a new name here.
    reported(problems, deepest + ".json: templates copied inside one another more than " +
                           std::to_string(eng::max_template_nesting) + " deep: object \"" + deepest + "/N16\" copies");
    // Nesting exactly as deep as the limit is still accepted.
    EXPECT_TRUE(engine.assets().find<eng::Template>("N" + std::to_string(eng::max_template_nesting)));
}

TEST_F(SceneLimits, FilesThatAreNotFilesOrTooLargeAreNotRead) {
    const std::string fifo = content.path() + "/scenes/Pipe.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // opening it would wait for a writer forever
    std::filesystem::create_directories(content.path() + "/scenes/Folder.json");
    // The text around the padding is 13 bytes in front and 2 behind, which is the 15 added to the
    // limit in the expected message.
    content.write("scenes/Huge.json", R"({"objects": [)" + std::string(eng::max_content_file_bytes, ' ') + "]}");
    // Pairs of a path and a part of its message. Reading /dev/zero would never reach an end, so
    // the kind of file has to be checked before its contents.
    const std::pair<std::string, std::string> cases[] = {
        {"/dev/zero", "/dev/zero: is not a regular file"},
        {fifo, "Pipe.json: is not a regular file"},
        {content.path() + "/scenes/Folder.json", "Folder.json: is not a regular file"},
        {content.scene_file("Huge"), "Huge.json: is " + std::to_string(eng::max_content_file_bytes + 15) +
                                         " bytes, over the limit of " + std::to_string(eng::max_content_file_bytes)},
    };
    for (const auto& [file, message] : cases) {
        std::vector<std::string> problems;
        EXPECT_FALSE(eng::prepare_scene_file(engine, file, problems));
        reported(problems, message);
    }
    // The same rule for templates and the asset index.
    std::filesystem::create_directories(content.path() + "/templates/Dir.json");
    ::symlink("/dev/zero", (content.path() + "/assets.json").c_str());
    // The asset index is now a link to /dev/zero, so this call returns only if the index is
    // refused unread.
    auto problems = load_content();
    reported(problems, "assets.json: is not a regular file");
}

// Numbers that pass as JSON but that physics and the transform hierarchy cannot carry.
TEST_F(SceneLimits, AbsurdSizesAndPositionsAreRefused) {
    // The first string is pasted into the object "Thing" after its name, the second is what the
    // message says after naming that object. 3e38 still fits a float, so it is the range that
    // refuses it, not overflow to infinity.
    const std::pair<std::string, std::string> cases[] = {
        {R"("components": [{"type": "BoxCollider", "fields": {"size": [3e38, 1, 1]}}])",
         R"(component "BoxCollider" field "size": [3e+38, 1, 1] is not finite or goes beyond ±100000)"},
        {R"("components": [{"type": "SphereCollider", "fields": {"radius": 1e6}}])",
         R"(component "SphereCollider" field "radius": 1e+06 is not a finite number within ±100000)"},
        {R"("components": [{"type": "CapsuleCollider", "fields": {"center": [0, -2e5, 0]}}])",
         R"(component "CapsuleCollider" field "center")"},
        {R"("components": [{"type": "RigidBody", "fields": {"velocity": [0, 0, 1e30]}}])",
         R"(component "RigidBody" field "velocity")"},
        {R"("rotation": [3e38, 0, 0])", R"(property "rotation": every number must be finite and within ±100000)"},
        {R"("position": [0, 1e6, 0])", R"(property "position": every number must be finite and within ±100000)"},
        {R"("scale": [1, 1, -1e9])", R"(property "scale": every number must be finite and within ±100000)"},
    };
    for (const auto& [entry, message] : cases) {
        // S.json is overwritten for each case, so every pass must see the new text and not an
        // earlier result.
        content.write("scenes/S.json", R"({"objects": [{"name": "Thing", )" + entry + "}]}");
        reported(problems_of("S"), content.scene_file("S") + ": object \"Thing\" " + message);
    }
    // In a template too, and a copy that overrides its way past the limit.
    content.write("templates/Crate.json", R"({"name": "Crate", "components": [{"type": "BoxCollider"}]})");
    // The copy has no name of its own and is reported under the template's, "Crate". Only its
    // overriding height of 1e7 is out of range.
    content.write("scenes/Copy.json", R"({"objects": [{"template": "Crate", "overrides": [
        {"component": "BoxCollider", "fields": {"size": [1, 1e7, 1]}}]}]})");
    // The template must load without problems, so that the one reported next can come only from
    // the override.
    EXPECT_EQ(load_content(), std::vector<std::string>{});
    reported(problems_of("Copy"), "object \"Crate\" component \"BoxCollider\" field \"size\"");
    // A size of exactly 100000 is accepted: the limit itself is allowed, and only values beyond it
    // are refused.
    content.write("scenes/Fine.json", R"({"objects": [{"name": "Thing", "position": [0, 99999, 0],
        "components": [{"type": "BoxCollider", "fields": {"size": [100000, 1, 1]}}]}]})");
    EXPECT_EQ(problems_of("Fine"), std::vector<std::string>{});
}

}  // namespace
}  // namespace scene_test
