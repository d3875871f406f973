// Broken scene files: each kind of mistake is refused with one message naming the file, the object
// path and the field, and a file with several mistakes reports all of them.
#include "tests/engine/scene_fixture.h"

namespace scene_test {
namespace {

// The content holds one Sprite, "logo", and one template, "Enemy", with a child Body. The cases
// below rely on what is absent: no "banner", no "Ghost" and no "Legs".
class SceneErrors : public SceneFiles {
protected:
    void SetUp() override {
        SceneFiles::SetUp();
        content.write("assets.json", R"({"Sprite": {"logo": {}}})");
        content.write("templates/Enemy.json",
                      R"({"name": "Enemy", "children": [{"name": "Body", "components": [{"type": "Probe"}]}]})");
        // The shared content must load without problems, so that whatever a test reports later
        // comes from its scene file.
        ASSERT_EQ(load_content(), std::vector<std::string>{});
    }
    // The problems of a scene whose Canvas/Panel holds the given text inside its entry.
    std::vector<std::string> problems_with(const std::string& panel, const std::string& more_objects = "") {
        // The text is placed right after Panel's name and a comma, so it must be one or more
        // complete members with no trailing comma. The separate Button object gives bindings a
        // target that exists but has no Probe.
        content.write("scenes/S.json", R"({"objects": [{"name": "Canvas", "children": [{"name": "Panel", )" + panel +
                                           "}]}, {\"name\": \"Button\", \"components\": [{\"type\": \"Button\"}]}" +
                                           more_objects + "]}");
        return problems_of("S");
    }
    // The scene's path as the messages print it, so expected messages can be built without fixing
    // the content directory.
    std::string file() const { return content.scene_file("S"); }
};

// Messages are compared in full, so a change to any wording, path or quoting in them must be made
// here as well.
TEST_F(SceneErrors, EachMistakeIsNamedWithItsPlace) {
    struct Case {
        const char* what;
        std::string panel;    // the rest of Canvas/Panel's entry
        std::string message;  // after "<file>: "
    };
    // Opens a component list and stops just before the fields value. Each case supplies that value
    // and then closes the component and the list: appending {"bogus": 1}}] gives one Probe with
    // one field.
    const std::string probe = R"("components": [{"type": "Probe", "fields": )";
    // Each entry is meant to be wrong in one respect only. 1e39 is a valid double but exceeds the
    // largest float, about 3.4e38. In the stages case the first record is valid and the second is
    // not, so the path must say stages[1]. The case with the argument "hard" gives Panel a Probe
    // with empty fields, so that its target and operation resolve and only the argument is at
    // fault.
    const Case cases[] = {
        {"unknown component", R"("components": [{"type": "Nope"}])",
         R"(object "Canvas/Panel": unknown component "Nope")"},
        {"unknown field", probe + R"({"bogus": 1}}])",
         R"(object "Canvas/Panel" component "Probe" field "bogus": unknown field)"},
        {"field the game sets while it runs", probe + R"({"peer_label_at_creation": "x"}}])",
         R"(object "Canvas/Panel" component "Probe" field "peer_label_at_creation": set by the game while it runs; scene files do not set it)"},
        {"wrong type", probe + R"({"speed": "fast"}}])",
         R"(object "Canvas/Panel" component "Probe" field "speed": expected number, got string)"},
        {"number no float can hold", probe + R"({"offset": [0, 1e39, 0]}}])",
         R"(object "Canvas/Panel" component "Probe" field "offset": expected an array of 3 finite numbers)"},
        {"wrong type inside a record", probe + R"({"stages": [{}, {"reward": "lots"}]}}])",
         R"(object "Canvas/Panel" component "Probe" field "stages[1].reward": expected integer, got string)"},
        {"unknown record field", probe + R"({"stages": [{"rewrad": 1}]}}])",
         R"(object "Canvas/Panel" component "Probe" field "stages[0].rewrad": unknown field)"},
        {"unknown enumeration name", probe + R"({"mode": "Sleep"}}])",
         R"(object "Canvas/Panel" component "Probe" field "mode": unknown name "Sleep"; expected one of Guard Patrol Chase)"},
        {"reference to nothing", probe + R"({"other": "Canvas/Nowhere"}}])",
         R"(object "Canvas/Panel" component "Probe" field "other": no object "Canvas/Nowhere")"},
        {"reference to an object without the component", probe + R"({"peer": "Canvas"}}])",
         R"(object "Canvas/Panel" component "Probe" field "peer": object "Canvas" has no component of the referenced kind)"},
        {"missing asset", probe + R"({"picture": "banner"}}])",
         R"(object "Canvas/Panel" component "Probe" field "picture": no Sprite named "banner")"},
        {"missing template", probe + R"({"spawn": "Ghost"}}])",
         R"(object "Canvas/Panel" component "Probe" field "spawn": no Template named "Ghost")"},
        {"copy of a missing template", R"("template": "Ghost")",
         R"(object "Canvas/Panel" property "template": no Template named "Ghost")"},
        {"override of an object the template lacks",
         R"("template": "Enemy", "overrides": [{"object": "Legs", "component": "Probe"}])",
         R"(object "Canvas/Panel/Legs": template "Enemy" has no object "Legs" to override)"},
        {"bad layer", R"("layer": 40)", R"(object "Canvas/Panel" property "layer": layer must be 0 to 31)"},
        {"unknown object property", R"("colour": "red")", R"(object "Canvas/Panel": unknown property "colour")"},
        {"id given twice", R"("id": "x", "children": [{"name": "Twin", "id": "x"}])",
         R"(object "Canvas/Panel/Twin" property "id": "x" is already the id of "Canvas/Panel")"},
        {"binding to an unknown operation",
         R"("components": [{"type": "Button", "fields": {"on_click": [{"target": "Canvas/Panel", "component": "Button", "operation": "Explode"}]}}])",
         R"(object "Canvas/Panel" component "Button" field "on_click[0]": Button has no operation "Explode")"},
        {"binding with an argument that does not fit",
         probe +
             R"({}}, {"type": "Button", "fields": {"on_click": [{"target": "Canvas/Panel", "component": "Probe", "operation": "Hit", "argument": "hard"}]}}])",
         R"(object "Canvas/Panel" component "Button" field "on_click[0]": operation "Hit" takes an int argument: expected a number argument, got string)"},
        {"binding to a kind the target lacks",
         R"("components": [{"type": "Button", "fields": {"on_click": [{"target": "Button", "component": "Probe", "operation": "Poke"}]}}])",
         R"(object "Canvas/Panel" component "Button" field "on_click[0]": "Button" has no component "Probe")"},
    };
    for (const Case& c : cases) {
        auto problems = problems_with(c.panel);
        // One mistake must yield one message, with no follow-on complaints. The check for an empty
        // list is needed because front() on an empty vector is undefined.
        ASSERT_EQ(problems.size(), 1u) << c.what << (problems.empty() ? "" : ": " + problems.front());
        EXPECT_EQ(problems.front(), file() + ": " + c.message) << c.what;
    }
}

// These files fail before any object can be built, either because the JSON does not parse or
// because its outer shape is wrong, so most messages have no object path to give.
TEST_F(SceneErrors, TextThatIsNotASceneFileIsRefusedWithWhereItBreaks) {
    struct Case {
        const char* text;
        const char* message;  // start of what follows "<file>: "
    };
    const Case cases[] = {
        {"{\"objects\": [\n  {\"name\": \"A\",}\n]}", "not valid JSON: parse error at line 2, column 16"},
        {"", "not valid JSON: parse error at line 1, column 1"},
        {R"({"objects": [{"name": "A", "name": "B"}]})", "not valid JSON: key \"name\" appears twice in one object"},
        {R"({"objects": []} trailing)", "not valid JSON: parse error"},
        {R"([1, 2])", "expected {\"objects\": [...]}, got array"},
        {R"({"objects": [], "lights": []})", "unknown key \"lights\""},
        {R"({"objects": [7]})", "object \"#0\": expected an object entry, got number"},
    };
    for (const Case& c : cases) {
        content.write("scenes/S.json", c.text);
        auto problems = problems_of("S");
        ASSERT_EQ(problems.size(), 1u) << c.text;
        // Only the start is compared, which leaves the rest of the message, such as the parser's
        // own explanation, free to vary.
        EXPECT_EQ(problems.front().rfind(file() + ": " + c.message, 0), 0u) << problems.front();
    }
    // The 200 brackets are never closed, yet the expected message is about depth. The limit must
    // therefore act while brackets are still being opened, before the parser reaches the missing
    // end.
    std::string deep(200, '[');
    content.write("scenes/S.json", "{\"objects\": " + deep);
    auto problems = problems_of("S");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems.front().find("nested deeper than"), std::string::npos) << problems.front();
}

// Reading must go on after a mistake, both within one component's fields and across the object's
// other entries, so that an author sees all of them in one load.
TEST_F(SceneErrors, AFileWithSeveralMistakesReportsEachOfThem) {
    auto problems = problems_with(
        R"("layer": -1, "components": [{"type": "Nope"}, {"type": "Probe", "fields": {"speed": true, "other": "Nowhere", "bogus": 0}}])");
    // One for the layer below 0, one for the unknown component Nope, and three from the Probe: a
    // boolean for speed, a reference to an object that does not exist, and the unknown field
    // bogus.
    EXPECT_EQ(problems.size(), 5u);
}

}  // namespace
}  // namespace scene_test
