// Scene files as content authors write them: every kind of field value, every form of reference, and
// what the engine does with a scene that is broken.
#include "tests/engine/scene_fixture.h"

namespace scene_test {
namespace {

TEST_F(SceneFiles, FieldsOfEveryKindReachTheComponent) {
    // Two ways to define an asset: logo has its values inline, while shot names a file, relative
    // to the content folder, that holds them.
    content.write("assets.json", R"({"Sprite": {"logo": {"width": 64, "height": 32}},
                                    "AudioClip": {"shot": {"$file": "clips/shot.json"}}})");
    content.write("clips/shot.json", R"({"length": 0.25})");
    content.write("templates/Crate.json", R"({"name": "Crate"})");
    // Panel refers to Route/W1 and w2 before either appears in the file, so references can be
    // resolved only once the later objects are known.
    content.write("scenes/Level.json", R"({"objects": [
      {"name": "Canvas", "tag": "UI", "layer": 5, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
       "children": [{"name": "Panel", "active": false, "components": [{"type": "Probe", "enabled": false, "fields": {
         "speed": 2.5, "count": 7, "flag": true, "label": "panel", "offset": [1, 0, -1], "turn": [0, 0, 0, 1],
         "tint": [1, 0.5, 0], "mode": "Chase", "numbers": [3, 1, 2],
         "stages": [{"objective": "Kill 3", "reward": 100, "target": 3}, {"isSniperLevel": true}],
         "other": "Canvas", "peer": {"id": "w2"}, "waypoints": ["Route/W1", {"id": "w2"}, null],
         "picture": "logo", "clip": "shot", "spawn": "Crate"}}]}]},
      {"name": "Route", "children": [{"name": "W1"}, {"name": "W2", "id": "w2", "components": [{"type": "Probe"}]}]}
    ]})");
    // Assets and templates have to be loaded before the scene, which looks up logo, shot and Crate
    // by name.
    ASSERT_EQ(load_content(), std::vector<std::string>{});
    open_scene("Level");

    eng::Object* canvas = engine.find("Canvas");
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->tag(), "UI");
    EXPECT_EQ(canvas->layer(), 5);
    EXPECT_NEAR(canvas->position().y, 2, 1e-5);
    EXPECT_NEAR(canvas->lossy_scale().x, 2, 1e-5);
    EXPECT_NEAR(canvas->euler_angles().y, 90, 1e-3);

    Probe* p = probe("Canvas/Panel");
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->object().active_self());
    EXPECT_FALSE(p->enabled());
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->count, 7);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->label, "panel");
    EXPECT_FLOAT_EQ(p->offset.z, -1);
    EXPECT_FLOAT_EQ(p->tint.g, 0.5f);
    // The file gives three numbers for tint, so alpha must come out as 1.
    EXPECT_FLOAT_EQ(p->tint.a, 1);
    EXPECT_EQ(p->mode, Mode::Chase);
    EXPECT_EQ(p->numbers, (std::vector<int>{3, 1, 2}));
    ASSERT_EQ(p->stages.size(), 2u);
    EXPECT_EQ(p->stages[0].objective, "Kill 3");
    EXPECT_EQ(p->stages[0].target, 3);
    EXPECT_TRUE(p->stages[1].isSniperLevel);
    // The second stage sets only isSniperLevel; what it leaves out keeps the default of Stage.
    EXPECT_EQ(p->stages[1].reward, 0);
    EXPECT_EQ(p->other.get(), canvas);
    // The id w2 names an object, but peer refers to a Probe, so the loader has to hand over that
    // object's component. The waypoint with the same id reaches the object itself.
    EXPECT_EQ(p->peer.get(), probe("Route/W2"));
    ASSERT_EQ(p->waypoints.size(), 3u);
    EXPECT_EQ(p->waypoints[0].get(), engine.find("Route/W1"));
    EXPECT_EQ(p->waypoints[1].get(), engine.find("Route/W2"));
    // A null entry keeps its place as an empty reference, so the list still has three elements.
    EXPECT_FALSE(p->waypoints[2]);
    ASSERT_TRUE(p->picture);
    EXPECT_FLOAT_EQ(p->picture->width, 64);
    ASSERT_TRUE(p->clip);
    EXPECT_FLOAT_EQ(p->clip->length, 0.25f);
    ASSERT_TRUE(p->spawn);
    EXPECT_EQ(p->spawn->name(), "Crate");
}

TEST_F(SceneFiles, ReferencesNameExactlyOneObject) {
    struct Case {
        const char* ref;
        const char* names;  // path of the object it reaches; "" for a refusal
    };
    // A bare name such as Unique is enough when one object has it, even below the top level; Inner
    // matches under both A and B and is refused. A reference with both id and path is refused even
    // though the id exists.
    const Case cases[] = {
        {R"("A/Inner")", "A/Inner"},
        {R"("Unique")", "B/Unique"},
        {R"({"id": "the-b"})", "B"},
        {R"("Inner")", ""},  // two objects have the name
        {R"("A/Missing")", ""},
        {R"({"id": "nobody"})", ""},
        {R"({"id": "the-b", "path": "x"})", ""},
        {R"(42)", ""},
    };
    for (const Case& c : cases) {
        content.write("scenes/Refs.json", std::string(R"({"objects": [
          {"name": "A", "children": [{"name": "Inner"}]},
          {"name": "B", "id": "the-b", "children": [{"name": "Inner"}, {"name": "Unique"}]},
          {"name": "Holder", "components": [{"type": "Probe", "fields": {"other": )") +
                                              c.ref + "}}]}]}");
        auto problems = problems_of("Refs");
        if (*c.names) {
            EXPECT_TRUE(problems.empty()) << c.ref << ": " << (problems.empty() ? "" : problems.front());
            // The expectation above does not end the test. Going on would make open_scene() fail
            // inside its own function and leave the lookup below to run without the scene it
            // needs.
            if (!problems.empty()) continue;
            open_scene("Refs");
            EXPECT_EQ(probe("Holder")->other.get(), engine.find(c.names)) << c.ref;
        } else {
            ASSERT_EQ(problems.size(), 1u) << c.ref;
            EXPECT_NE(problems.front().find("component \"Probe\" field \"other\": "), std::string::npos)
                << problems.front();
        }
    }
}

TEST_F(SceneFiles, IdsSurviveReordering) {
    const char* holder =
        R"({"name": "Holder", "components": [{"type": "Probe", "fields": {"other": {"id": "goal"}}}]})";
    const char* goal = R"({"name": "Goal", "id": "goal"})";
    // With false, Holder comes first and its reference points forward; with true, Goal comes
    // first. Only the position of Goal changes, not its id, so both orders must reach it.
    for (bool goal_first : {false, true}) {
        content.write("scenes/Order.json", std::string("{\"objects\": [") + (goal_first ? goal : holder) + ", " +
                                               (goal_first ? holder : goal) + "]}");
        open_scene("Order");
        EXPECT_EQ(probe("Holder")->other.get(), engine.find("Goal"));
    }
}

TEST_F(SceneFiles, EveryComponentHasItsValuesBeforeAnyIsCreated) {
    // The first probe is created first but must already see the values of the one after it.
    content.write("scenes/Early.json", R"({"objects": [
      {"name": "First", "components": [{"type": "Probe", "fields": {"peer": "Second"}}]},
      {"name": "Second", "components": [{"type": "Probe", "fields": {"label": "ready"}}]}]})");
    open_scene("Early");
    // on_created() of First copies the label of its peer. Had components been filled and created
    // one at a time, the label of Second would still be empty then.
    EXPECT_EQ(probe("First")->peer_label_at_creation, "ready");
}

TEST_F(SceneFiles, ABrokenSceneIsRefusedAndTheRunningOneCarriesOn) {
    content.write("scenes/Good.json", R"({"objects": [{"name": "Keeper", "components": [{"type": "Probe"}]}]})");
    content.write("scenes/Broken.json", R"({"objects": [
      {"name": "Half", "components": [{"type": "Probe", "fields": {"speed": "fast", "count": 1.5}}]}]})");
    engine.set_build_list({"Good", "Broken"});
    // Loads by name through a scene source instead of open_scene(), because here the refusal has
    // to come from load_scene() and the messages from the engine's log.
    engine.set_scene_source(std::make_shared<eng::FileSceneSource>(engine, content.path() + "/scenes"));
    ASSERT_TRUE(engine.load_scene("Good"));
    engine.advance(0);
    // Kept as a Ref because a raw pointer could not tell, after the frames below, whether the
    // component had been destroyed.
    eng::Ref<eng::Component> keeper(probe("Keeper"));

    EXPECT_FALSE(engine.load_scene("Broken"));
    // Frames are run so that a switch of scene put off to a later frame would show up too.
    engine.run_frames(3, 0.5f);

    EXPECT_EQ(engine.scene_name(), "Good");
    EXPECT_TRUE(keeper);
    EXPECT_EQ(engine.find("Half"), nullptr);
    std::string file = content.scene_file("Broken");
    // Both wrong fields of the one component must be logged. 1.5 for an int is refused, not
    // truncated.
    EXPECT_TRUE(engine.log().contains(
        file + ": object \"Half\" component \"Probe\" field \"speed\": expected number, got string"));
    EXPECT_TRUE(engine.log().contains(
        file + ": object \"Half\" component \"Probe\" field \"count\": expected integer, got a fraction"));
}

}  // namespace
}  // namespace scene_test
