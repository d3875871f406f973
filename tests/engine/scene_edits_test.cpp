// Edits of a running scene written back into its file: the file changes where it was edited and
// nowhere else, it loads with the new values, and what the file cannot hold is refused with a reason.
#include "platform/engine/scene_edits.h"
#include "tests/engine/scene_fixture.h"

namespace scene_test {
namespace {

// The templates cover what a copy can hold: Crate has two Probes on its root, a child Lid whose
// count is 1, and Nested, itself a copy of Inner. The refusals further down depend on this shape,
// for example on the second Probe that an override cannot reach.
class SceneEdits : public SceneFiles {
protected:
    // The base SetUp runs first, and both templates are written before the load. If the assertion
    // fails here, googletest skips the test body.
    void SetUp() override {
        SceneFiles::SetUp();
        content.write("templates/Inner.json", R"({"name": "Inner", "components": [{"type": "Probe"}]})");
        content.write("templates/Crate.json", R"({"name": "Crate", "components": [{"type": "Probe"}, {"type": "Probe"}],
          "children": [{"name": "Lid", "components": [{"type": "Probe", "fields": {"count": 1}}]},
                       {"template": "Inner", "name": "Nested"}]})");
        ASSERT_EQ(load_content(), std::vector<std::string>{});
    }
    // For edits that must succeed. On failure it reports the first problem and returns an empty
    // text, so the caller goes on to a failed comparison instead of reading an empty optional.
    std::string edited(const std::string& text, const std::vector<eng::SceneEdit>& edits) {
        std::vector<std::string> problems;
        auto out = eng::apply_scene_edits(engine, text, edits, problems);
        EXPECT_TRUE(out) << (problems.empty() ? "" : problems.front());
        return out.value_or("");
    }
    // For a single edit that must be refused: expects no text back and returns the reasons given.
    std::vector<std::string> refused(const std::string& text, const eng::SceneEdit& edit) {
        std::vector<std::string> problems;
        EXPECT_FALSE(eng::apply_scene_edits(engine, text, {edit}, problems));
        return problems;
    }
};

// Each entry offers a different starting point: a Probe with fields, one without, an empty fields
// object, a copy without a name (reached by its template's name, "Crate"), a copy that already has
// an override for Lid, and two objects that share the name Twin. Spacing and line breaks matter,
// because the tests compare the whole text.
const std::string scene = R"({
  "objects": [
    {
      "name": "Panel",
      "components": [
        {"type": "Probe", "fields": {"speed": 2}},
        {"type": "Probe"}
      ],
      "children": [{"name": "Label", "components": [{"type": "Probe", "fields": {}}]}]
    },
    {"template": "Crate", "position": [1, 0, 0]},
    {"template": "Crate", "name": "Second", "overrides": [{"object": "Lid", "component": "Probe", "fields": {"count": 4}}]},
    {"name": "Twin"}, {"name": "Twin"}
  ]
})";

// Every case starts again from the unedited scene, so no case depends on another.
TEST_F(SceneEdits, EachEditChangesItsOwnValueAndTheRestOfTheFileStaysAsAuthored) {
    using E = eng::SceneEdit;
    // An edit reads as object path, component kind, index among the components of that kind,
    // field, and new value. An empty kind means a property of the object itself, such as position.
    // The cases cover a value replaced, a field added to existing fields, a fields object created,
    // and an override extended or created.
    const struct {
        E edit;
        std::string from, to;  // the text the edit replaces, and what takes its place
    } cases[] = {
        {{"Panel", "Probe", 0, "speed", 3.5}, R"("speed": 2})", R"("speed": 3.5})"},
        {{"Panel", "Probe", 0, "label", "a \"b\""}, R"("speed": 2})", R"("speed": 2, "label": "a \"b\""})"},
        {{"Panel", "Probe", 1, "offset", eng::Value::Array{0.1f, 2, -3}},
         R"({"type": "Probe"}
      ],)", R"({"type": "Probe", "fields": {"offset": [0.1, 2, -3]}}
      ],)"},
        {{"Panel", "Probe", 1, "enabled", false}, R"({"type": "Probe"}
      ],)", R"({"type": "Probe", "enabled": false}
      ],)"},
        {{"Panel/Label", "Probe", 0, "count", 9}, R"("fields": {})", R"("fields": {"count": 9})"},
        // Panel's members stand on lines of their own: the new one follows the last, as they do.
        {{"Panel", "", 0, "position", eng::Value::Array{1, 2, 3}},
         R"("children": [{"name": "Label", "components": [{"type": "Probe", "fields": {}}]}])",
         R"("children": [{"name": "Label", "components": [{"type": "Probe", "fields": {}}]}],
      "position": [1, 2, 3])"},
        {{"Crate", "", 0, "position", eng::Value::Array{4, 0, 0}}, R"("position": [1, 0, 0])", R"("position": [4, 0, 0])"},
        {{"Crate", "Probe", 0, "speed", 6}, R"({"template": "Crate", "position": [1, 0, 0]})",
         R"({"template": "Crate", "position": [1, 0, 0], "overrides": [{"component": "Probe", "fields": {"speed": 6}}]})"},
        {{"Second/Lid", "Probe", 0, "count", 5}, R"("fields": {"count": 4})", R"("fields": {"count": 5})"},
        {{"Second/Lid", "Probe", 0, "flag", true}, R"("fields": {"count": 4})", R"("fields": {"count": 4, "flag": true})"},
        {{"Second", "Probe", 0, "count", 2}, R"("fields": {"count": 4}}])",
         R"("fields": {"count": 4}}, {"component": "Probe", "fields": {"count": 2}}])"},
    };
    for (const auto& c : cases) {
        // The cases share the same assertions, so the trace tells which edit a failure belongs to.
        SCOPED_TRACE(c.edit.object + " " + c.edit.component + " " + c.edit.field);
        const std::string out = edited(scene, {c.edit});
        std::string expected = scene;
        // The first match is the one replaced, so each from text must first occur at the place its
        // edit is meant for. The assertion catches a from text that no longer matches the scene,
        // since replace would throw on npos.
        const std::size_t at = expected.find(c.from);
        ASSERT_NE(at, std::string::npos);
        expected.replace(at, c.from.size(), c.to);
        // Comparing the full text also catches changed spacing, reordered members or reformatted
        // numbers far from the edit.
        EXPECT_EQ(out, expected);
        // And the edited file is a scene that loads with the new value.
        content.write("scenes/Edited.json", out);
        EXPECT_EQ(problems_of("Edited"), std::vector<std::string>{});
    }
}

TEST_F(SceneEdits, TheSavedSceneLoadsWithEveryNewValue) {
    // All edits go through in one call, so later ones must still land correctly after earlier ones
    // have changed the text. They touch a plain object, its second Probe, an object property, an
    // existing override and a copy that has no overrides yet.
    const std::string out = edited(scene, {{"Panel", "Probe", 0, "speed", 3.5},
                                           {"Panel", "Probe", 1, "mode", "Chase"},
                                           {"Panel", "", 0, "active", false},
                                           {"Second/Lid", "Probe", 0, "count", 5},
                                           {"Crate", "Probe", 0, "label", "first crate"},
                                           {"Panel", "Probe", 0, "speed", 4.25}});  // a later edit of a field wins
    content.write("scenes/Edited.json", out);
    open_scene("Edited");
    // The edits switched Panel off, so the lookup has to include inactive objects.
    eng::Object* panel = engine.find_including_inactive("Panel");
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->active_self());
    auto probes = panel->get_components<Probe>();
    // Asserted before the indexing below, which would otherwise read past the end.
    ASSERT_EQ(probes.size(), 2u);
    // Two edits set this field, 3.5 and then 4.25; the last in the list is the one loaded.
    EXPECT_FLOAT_EQ(probes[0]->speed, 4.25f);
    // The edit carried the text "Chase", which the load turns into the enumeration value.
    EXPECT_EQ(probes[1]->mode, Mode::Chase);
    EXPECT_EQ(probe("Second/Lid")->count, 5);
    EXPECT_EQ(probe("Crate")->label, "first crate");
    // Only Second/Lid was edited, from 4 to 5. This Lid has no override, so it shows the 1 from
    // the template.
    EXPECT_EQ(probe("Crate/Lid")->count, 1) << "the other copy keeps the template's value";
}

// The reasons follow from how the file stores things. A plain object can be edited only in
// components its entry lists, while a template copy can be edited only through overrides, which
// have limits of their own.
TEST_F(SceneEdits, WhatTheFileCannotHoldIsRefusedWithItsReasonAndNothingIsWritten) {
    // Indices count from 0 but messages count from 1, so index 1 on Panel/Label is reported as
    // "Probe #2". Second does have a second Probe from its template, and is refused for another
    // reason: overrides cannot reach it.
    const struct {
        eng::SceneEdit edit;
        const char* reason;
    } cases[] = {
        {{"Bullet", "Probe", 0, "speed", 1}, "\"Bullet\" is not in the scene file (it was made while the game ran)"},
        {{"Panel/Spark", "Probe", 0, "speed", 1}, "\"Panel/Spark\" is not in the scene file"},
        {{"Twin", "Probe", 0, "speed", 1}, "\"Twin\" is the name of more than one object there"},
        {{"Panel/Label", "Probe", 1, "speed", 1}, "the file gives it no Probe #2 (it was added while the game ran)"},
        {{"Panel", "Look", 0, "size", 1}, "the file gives it no Look"},
        {{"Panel", "", 0, "colour", 1}, "\"colour\" is not a property of an object"},
        {{"Second/Lid", "", 0, "position", eng::Value::Array{0, 0, 0}}, "sets only component fields below its root"},
        {{"Second", "Probe", 0, "enabled", false}, "cannot switch a component on or off"},
        {{"Second", "Probe", 1, "speed", 1}, "overrides reach only the first Probe"},
        {{"Second/Nested", "Probe", 0, "speed", 1}, "it lies in a template copied inside the template \"Crate\""},
        {{"Second/Lid/Handle", "Probe", 0, "speed", 1}, "\"Handle\" is not in the template \"Crate\""},
        {{"Second/Lid", "Look", 0, "size", 1}, "the template \"Crate\" gives it no Look"},
    };
    for (const auto& c : cases) {
        const auto problems = refused(scene, c.edit);
        ASSERT_EQ(problems.size(), 1u) << c.edit.object;
        EXPECT_NE(problems.front().find(c.reason), std::string::npos) << problems.front();
        // rfind with position 0 can match only at the very start, so this tests that the message
        // begins with the quoted object path.
        EXPECT_EQ(problems.front().rfind("\"" + c.edit.object + "\"", 0), 0u) << "it names the object: " << problems.front();
    }
    // One edit the file cannot hold among good ones: none is applied.
    std::vector<std::string> problems;
    // The valid edit comes first, so an implementation that applied edits as it went would already
    // have changed the text when it met Bullet. The call must return nothing, with a single
    // problem for the bad edit.
    EXPECT_FALSE(eng::apply_scene_edits(engine, scene, {{"Panel", "Probe", 0, "speed", 3.0}, {"Bullet", "Probe", 0, "speed", 1}},
                                        problems));
    EXPECT_EQ(problems.size(), 1u);
}

// Needs no engine or content, hence a plain TEST and not the fixture.
TEST(InlineJson, NumbersAreAsShortAsReadBackTheSame) {
    // Widened to double, 0.4f is about 0.4000000059604645. Writing those digits into a scene would
    // be noise, as "0.4" already reads back to the same float.
    EXPECT_EQ(eng::inline_json(eng::Value(0.4f)), "0.4") << "a float field's value, not its double";
    EXPECT_EQ(eng::inline_json(eng::Value(2.0)), "2");
    EXPECT_EQ(eng::inline_json(eng::Value(0.1)), "0.1") << "a double no float holds keeps its own digits";
    EXPECT_EQ(eng::inline_json(eng::Value(std::int64_t{-7})), "-7");
    // An empty Value is written as null. A space follows each colon and comma, the same style in
    // which the edits above insert their arrays and fields.
    EXPECT_EQ(eng::inline_json(eng::Value(eng::Value::Map{{"a", eng::Value::Array{true, eng::Value()}}})),
              R"({"a": [true, null]})");
}

}  // namespace
}  // namespace scene_test
