// Templates: copies whose internal references point into the copy, copies placed by scenes with
// their own field values, templates held by fields, and templates that are broken.
#include "tests/engine/scene_fixture.h"

namespace scene_test {
namespace {

// Checks how templates become objects: by instantiate at run time, by scenes that place copies,
// and at load time when a template is broken. SetUp only writes the template files; a test adds
// its own scenes or templates, then load_content reads everything and returns the problems, and
// only then is a scene opened and inspected. Probe components carry the references under test, and
// expect_points_into_itself is the shared check that a copy's links stay inside that copy.
class Templates : public SceneFiles {
protected:
    // The base SetUp runs first because content is used right after it. Nothing is loaded here, so
    // a test can still add files before it calls load_content.
    void SetUp() override {
        SceneFiles::SetUp();
        // The root's probe points at its own body (by path and by id) and the body's head.
        content.write("templates/Enemy.json", R"({"name": "Enemy", "position": [0, 5, 0],
          "components": [{"type": "Probe", "fields": {"other": "Enemy/Body/Head", "peer": {"id": "body"}, "label": "enemy"}}],
          "children": [{"name": "Body", "id": "body", "position": [0, 1, 0], "components": [{"type": "Probe"}],
                        "children": [{"name": "Head"}]}]})");
        // Nests Enemy twice under new names. Leader's paths reach into those nested copies, so
        // they can resolve only once Alpha and Bravo have been expanded.
        content.write("templates/Squad.json", R"({"name": "Squad", "children": [
          {"template": "Enemy", "name": "Alpha", "position": [-1, 0, 0]},
          {"template": "Enemy", "name": "Bravo", "position": [1, 0, 0]},
          {"name": "Leader", "components": [{"type": "Probe", "fields": {"waypoints": ["Squad/Alpha/Body", "Squad/Bravo"]}}]}]})");
    }
    // Looks up the targets from the given root with relative paths, so it also works for renamed
    // copies: for Alpha the authored "Enemy/Body/Head" must have become Alpha's own Body/Head. A
    // failed ASSERT here leaves only this helper; the calling test goes on.
    void expect_points_into_itself(eng::Object& root) {
        Probe* p = root.get_component<Probe>();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->other.get(), root.find_child("Body/Head")) << root.path();
        EXPECT_EQ(p->peer.get(), root.find_child("Body")->get_component<Probe>()) << root.path();
    }
};

TEST_F(Templates, EachCopyPointsIntoItself) {
    content.write(
        "scenes/Arena.json",
        R"({"objects": [{"name": "Spawner", "components": [{"type": "Probe", "fields": {"spawn": "Squad"}}]}]})");
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // problems themselves.
    ASSERT_EQ(load_content(), std::vector<std::string>{});
    open_scene("Arena");
    auto& spawn = probe("Spawner")->spawn;

    // The first copy is turned half way round as well as moved, so the position checks below cover
    // rotation; the second one exists to show that references do not cross between copies.
    eng::Object* first = eng::instantiate(engine, spawn, {10, 0, 0}, eng::Quat::from_euler({0, 180, 0}));
    eng::Object* second = eng::instantiate(engine, spawn, {-10, 0, 0}, {});
    ASSERT_TRUE(first && second);
    EXPECT_NEAR(first->position().x, 10, 1e-4);
    for (eng::Object* squad : {first, second}) {
        expect_points_into_itself(*squad->find_child("Alpha"));
        expect_points_into_itself(*squad->find_child("Bravo"));
        Probe* leader = squad->find_child("Leader")->get_component<Probe>();
        ASSERT_EQ(leader->waypoints.size(), 2u);
        EXPECT_EQ(leader->waypoints[0].get(), squad->find_child("Alpha/Body"));
        EXPECT_EQ(leader->waypoints[1].get(), squad->find_child("Bravo"));
    }
    // Positions inside the copy are as authored, relative to where the copy was put.
    EXPECT_NEAR(first->find_child("Alpha/Body")->position().x, 11, 1e-4);
    // Alpha's own position replaces the template's [0, 5, 0] instead of adding to it, so the
    // height is 0 + 0 + 1 = 1 and not 6. In x, Alpha's -1 is turned to +1 by the half turn and
    // added to 10, giving 11.
    EXPECT_NEAR(first->find_child("Alpha/Body")->position().y, 1, 1e-4);

    EXPECT_EQ(eng::instantiate(engine, std::shared_ptr<const eng::Template>(), {}, {}), nullptr);
    EXPECT_TRUE(engine.log().contains("cannot copy an empty template reference"));
}

TEST_F(Templates, SceneCopiesTakeTheirOwnValuesAndCanBeReachedInside) {
    // An override entry without "object" applies to the root of the copy, and "object" picks a
    // child by its path inside it. The body of Enemy 1 refers to Enemy 2, which stands later in
    // the file, so references must not depend on the order of the objects.
    content.write("scenes/Level.json", R"({"objects": [
      {"name": "Route", "children": [{"name": "W1"}, {"name": "W2"}]},
      {"template": "Enemy", "name": "Enemy 1", "position": [3, 0, 0], "tag": "enemy_soldier",
       "overrides": [{"component": "Probe", "fields": {"waypoints": ["Route/W1", "Route/W2"]}},
                     {"object": "Body", "component": "Probe", "fields": {"label": "armoured", "other": "Enemy 2/Body/Head"}}]},
      {"template": "Enemy", "name": "Enemy 2"},
      {"name": "Sniper", "components": [{"type": "Probe", "fields": {"peer": "Enemy 2/Body"}}]}]})");
    ASSERT_EQ(load_content(), std::vector<std::string>{});
    open_scene("Level");

    eng::Object* one = engine.find("Enemy 1");
    eng::Object* two = engine.find("Enemy 2");
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->tag(), "enemy_soldier");
    EXPECT_NEAR(one->position().x, 3, 1e-5);
    EXPECT_NEAR(two->position().y, 5, 1e-5);  // the template's own position
    // Only the root's probe is examined by this check, so the override that sends the body's
    // "other" to Enemy 2 does not disturb it.
    expect_points_into_itself(*one);
    expect_points_into_itself(*two);

    Probe* root = one->get_component<Probe>();
    // The override on the root named only waypoints; fields it leaves out keep the template's
    // values.
    EXPECT_EQ(root->label, "enemy");
    ASSERT_EQ(root->waypoints.size(), 2u);
    EXPECT_EQ(root->waypoints[1].get(), engine.find("Route/W2"));
    Probe* body = probe("Enemy 1/Body");
    EXPECT_EQ(body->label, "armoured");
    EXPECT_EQ(body->other.get(), engine.find("Enemy 2/Body/Head"));
    // The label set on the body of Enemy 1 must stay with that copy and not reach the shared
    // template or its other copies.
    EXPECT_EQ(probe("Enemy 2/Body")->label, "");
    EXPECT_EQ(probe("Sniper")->peer.get(), probe("Enemy 2/Body"));
}

TEST_F(Templates, BrokenTemplatesAreReportedAndLeftOut) {
    // Two templates that place each other, so expanding either would never end. The child has no
    // name, which is why the report calls it "Loop/#0", by its index.
    content.write("templates/Loop.json", R"({"name": "Loop", "children": [{"template": "Knot"}]})");
    content.write("templates/Knot.json", R"({"name": "Knot", "children": [{"template": "Loop"}]})");
    // A template's references must resolve within the template itself, and no object in this one
    // is called Elsewhere.
    content.write("templates/Bad.json",
                  R"({"name": "Bad", "components": [{"type": "Probe", "fields": {"other": "Elsewhere"}}]})");
    content.write("scenes/Uses.json", R"({"objects": [{"name": "Crate", "template": "Bad"}]})");
    auto problems = load_content();

    // Matches part of a line, so the test depends neither on the folder in front of the file name
    // nor on how many other problems are listed.
    auto reported = [&](const std::string& text) {
        for (auto& p : problems)
            if (p.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(reported(
        "Loop.json: object \"Loop/#0\" property \"template\": template \"Knot\" contains itself (Knot -> Loop -> Knot)"));
    EXPECT_TRUE(reported("Bad.json: object \"Bad\" component \"Probe\" field \"other\": no object \"Elsewhere\""));
    // Broken neighbours must not take a good template down with them.
    EXPECT_TRUE(engine.assets().find<eng::Template>("Enemy"));
    EXPECT_FALSE(engine.assets().find<eng::Template>("Bad"));
    EXPECT_FALSE(engine.assets().find<eng::Template>("Loop"));
    // Exact equality: the scene gets a single problem, that the template is unknown, and the fault
    // inside Bad is not repeated here.
    EXPECT_EQ(problems_of("Uses"),
              std::vector<std::string>{content.scene_file("Uses") +
                                       ": object \"Crate\" property \"template\": no Template named \"Bad\""});
}

}  // namespace
}  // namespace scene_test
