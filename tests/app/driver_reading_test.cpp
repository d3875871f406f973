// Reading what the game shows: objects with their widgets, and declared fields as scene files spell
// them (references as paths, assets by name). The expectations are checked by the driver itself.
#include "tests/app/driver_fixture.h"

#include "platform/engine/audio.h"
#include "platform/engine/look.h"
#include "platform/engine/navigation.h"
#include "platform/engine/physics.h"
#include "platform/engine/ui.h"

namespace driver_test {
namespace {

// Builds small object trees or loads a scene, then checks that the driver's reading commands
// report what the engine holds. Most expectations travel in the command's "expect", where an
// object needs to name just the keys it cares about. Where a value varies from run to run, or
// counts and geometry have to be worked out, the answer is taken apart in C++ instead. Frames are
// stepped before reading whatever the running game produces, such as removed objects, animator
// states, indicator targets and an agent's place on the mesh.
TEST_F(DriverTest, ReadShowsWhatAnObjectAndItsWidgetsShow) {
    eng::Engine& e = engine();
    eng::Object* panel = e.create_object("Panel");
    auto* group = panel->add_component<eng::CanvasGroup>();
    group->set_alpha(0.5f);
    // This is what makes the Ok button below report "accepts_clicks" false while its own
    // "interactable" stays true.
    group->interactable = false;
    e.create_object("Label", panel)->add_component<eng::Text>()->text = "Hi";
    auto* bar = e.create_object("Bar", panel)->add_component<eng::Image>();
    bar->set_fill_amount(0.25f);
    bar->color = {1, 0, 0, 1};
    e.create_object("Ok", panel)->add_component<eng::Button>();
    auto* volume = e.create_object("Volume", panel)->add_component<eng::Slider>();
    // The range comes first, so that 4 is set within 0 to 10.
    volume->set_range(0, 10);
    volume->set_value(4);
    eng::Object* hidden = e.create_object("Hidden", panel);
    hidden->set_position({1, 2, 3});
    hidden->set_euler_angles({0, 90, 0});
    hidden->set_tag("Usable");
    hidden->set_layer(4);
    eng::Object* inner = e.create_object("Inner", hidden);
    // Switches off the parent alone. Inner keeps its own flag, so it reads "active_self" true but
    // "active" false, as the latter also depends on the objects above it.
    hidden->set_active(false);

    const char* reads[] = {
        R"({"cmd": "read", "path": "Panel", "expect": {"canvas_group": {"alpha": 0.5, "interactable": false, "blocks_raycasts": true},
            "components": ["CanvasGroup"], "children": ["Label", "Bar", "Ok", "Volume", "Hidden"]}})",
        R"({"cmd": "read", "path": "Panel/Label", "expect": {"text": "Hi"}})",
        R"({"cmd": "read", "path": "Panel/Bar", "expect": {"image": {"fill": 0.25, "color": [1, 0, 0, 1], "sprite": null}}})",
        R"({"cmd": "read", "path": "Panel/Ok", "expect": {"button": {"interactable": true, "accepts_clicks": false}}})",
        R"({"cmd": "read", "path": "Panel/Volume", "expect": {"slider": {"value": 4, "min": 0, "max": 10}}})",
        R"({"cmd": "read", "path": "Panel/Hidden", "expect": {"exists": true, "active_self": false, "active": false,
            "position": [1, 2, 3], "rotation": [0, 90, 0], "tag": "Usable", "layer": 4}})",
        R"({"cmd": "read", "path": "Panel/Hidden/Inner", "expect": {"active_self": true, "active": false}})",
        R"({"cmd": "read", "path": "Panel/Gone", "expect": {"exists": false}})",
    };
    for (const char* line : reads) result(line);
    e.destroy(inner);
    // The destroyed object is looked for after a frame has run. A path that leads nowhere is
    // answered with "exists" false, not with an error.
    result(R"({"cmd": "step", "frames": 1})");
    result(R"({"cmd": "read", "path": "Panel/Hidden/Inner", "expect": {"exists": false}})");
}

TEST_F(DriverTest, FieldsReadAsSceneFilesSpellThem) {
    // Also runs the first frame, which the fields set by the running game need: the selected level
    // and the total target of 2 taken up from it are not in place before the game has started.
    load_level();
    auto clip = std::make_shared<eng::AudioClip>();
    clip->length = 1;
    // The source holds a pointer to the clip; registering the clip as "shot" gives the field
    // reader a name to spell it with.
    engine().assets().add<eng::AudioClip>("shot", clip);
    engine().create_object("Speaker")->add_component<eng::AudioSource>()->clip = clip;

    // The lines cover the spellings in turn: a reference as a full path, an unset one as null, a
    // list of records, an enum by its name, and a listener as target, component and operation. The
    // Bogus line matches part of the list of field names that the error gives.
    const char* reads[] = {
        R"({"cmd": "field", "path": "Controller", "component": "GameplayController", "field": "Player", "expect": "Rig/FPS Player"})",
        R"({"cmd": "field", "path": "Controller", "component": "GameplayController", "field": "BulletHit", "expect": null})",
        R"({"cmd": "field", "path": "Controller", "component": "GameplayController", "field": "AllLevels",
            "expect": [{"PlayerStartPose": "Poses/Start0", "LevelObj": "Levels/Level0"},
                       {"PlayerStartPose": "Poses/Start1", "LevelObj": "Levels/Level1"}]})",
        R"({"cmd": "field", "path": "Manager", "component": "GameManager", "field": "gameState", "expect": "Gameplay"})",
        R"({"cmd": "field", "path": "Canvas/Pause/Slider", "component": "Slider", "field": "on_value_changed",
            "expect": [{"target": "Canvas/Pause", "component": "LevelPause", "operation": "updateSliderValue", "dynamic": true}]})",
        R"({"cmd": "field", "path": "Speaker", "component": "AudioSource", "expect": {"clip": "shot", "loop": false}})",
        // Fields the game sets while it runs, after the scene's own.
        R"({"cmd": "field", "path": "Manager", "component": "GameManager", "field": "gamePlayConrtroller", "expect": "Controller"})",
        R"({"cmd": "field", "path": "Manager", "component": "GameManager", "field": "totalTarget", "expect": 2})",
        R"({"cmd": "field", "path": "Controller", "component": "GameplayController", "field": "_selectedLevel",
            "expect": {"objective": "Clear the village", "target": 2, "isSniperLevel": false}})",
        R"({"cmd": "field", "path": "Controller", "component": "GameplayController", "field": "Bogus",
            "expect_error": "next, gamePaused"})",
    };
    for (const char* line : reads) result(line);
}

TEST_F(DriverTest, ABareNameFindsARootBeforeADeeperNamesakeAndSaysWhenItNamesSeveral) {
    eng::Engine& e = engine();
    eng::Object* stash = e.create_object("Stash");
    eng::Object* heli = e.create_object("FlyHeli", stash);
    e.create_object("Rotor", heli);
    // The stash is inactive, so finding FlyHeli inside it shows that lookup by name also reaches
    // inactive objects.
    stash->set_active(false);
    result(R"({"cmd": "read", "path": "FlyHeli", "expect": {"path": "Stash/FlyHeli"}})");
    EXPECT_FALSE(send(R"({"cmd": "read", "path": "FlyHeli"})").find("notes")) << "one object of that name";

    // The copy brings its own Rotor along, so from here on both names exist twice. It has no
    // inactive parent, which is why it reads as active while the original does not.
    e.instantiate(heli, {0, 10, 0}, {});  // a copy made at the root, as the cut scene makes its helicopter
    // The root wins although the nested namesake is older. The whole answer is kept, not just the
    // result, because the notes stand beside "result".
    const eng::Value answer = send(R"({"cmd": "read", "path": "FlyHeli", "expect": {"path": "FlyHeli", "active": true}})");
    EXPECT_EQ(answer.find("ok")->as_bool(), true) << eng::to_json(answer);
    const eng::Value* notes = answer.find("notes");
    ASSERT_TRUE(notes && notes->is_array() && notes->as_array().size() == 1u) << eng::to_json(answer);
    EXPECT_EQ(notes->as_array()[0].as_string(),
              R"("FlyHeli" names 2 objects: this is "FlyHeli" (a root); also "Stash/FlyHeli" (give a path to choose))");
    // A path names one object, and so does a bare name every command takes the same way.
    EXPECT_FALSE(send(R"({"cmd": "read", "path": "Stash/FlyHeli", "expect": {"active": false}})").find("notes"));
    // The error is about the missing Look, so the path itself led to the copy's Rotor.
    result(R"({"cmd": "field", "path": "FlyHeli/Rotor", "component": "Look", "expect_error": "has no Look"})");
    // No root of that name: the first in load order, with the others named.
    const eng::Value rotor = send(R"({"cmd": "read", "path": "Rotor", "expect": {"path": "Stash/FlyHeli/Rotor"}})");
    ASSERT_TRUE(rotor.find("notes")) << eng::to_json(rotor);
    EXPECT_NE(rotor.find("notes")->as_array()[0].as_string().find(R"(also "FlyHeli/Rotor")"), std::string::npos);
}

}  // namespace
}  // namespace driver_test

namespace driver_test {
namespace {

TEST_F(DriverTest, ReadShowsAnimatorsAndWhichComponentsAreEnabledAndTheIndicatorItsTargets) {
    result(R"({"cmd": "load", "scene": "RuinsGame"})");
    // Lets the scene start, so that the animators have a state and the indicator has its targets.
    result(R"({"cmd": "step", "frames": 2})");
    eng::Value guard = result(R"({"cmd": "read", "path": "Levels/L0/GuardLeft/Model",
        "expect": {"components": ["Animator", "AudioSource", "Activation", "Look"], "enabled": {"Animator": true, "Look": true}}})");
    const eng::Value* animator = guard.find("animator");
    ASSERT_TRUE(animator && animator->is_map());
    // State and time depend on how far the animation has run, so their types are checked and not
    // their values.
    EXPECT_TRUE(animator->find("state") && animator->find("state")->is_string());
    EXPECT_TRUE(animator->find("normalized_time") && animator->find("normalized_time")->is_number());
    const eng::Value* parameters = animator->find("parameters");
    ASSERT_TRUE(parameters && parameters->is_map());
    EXPECT_TRUE(parameters->find("State_ID")) << eng::to_json(*parameters);

    // Set on the component directly and read back without a step: "enabled" shows the component's
    // present flag.
    engine().find("Levels/L0/GuardLeft")->get_component("TerroristAI")->set_enabled(false);
    result(R"({"cmd": "read", "path": "Levels/L0/GuardLeft", "expect": {"enabled": {"TerroristAI": false}}})");

    // The first level's two guards, and the gun lying on a crate (a pickup's kind).
    result(R"({"cmd": "indicator", "expect": {"targets": [{"path": "Levels/L0/GuardLeft", "kind": 0},
        {"path": "Levels/L0/GuardRight", "kind": 0}, {"path": "Levels/L0/MP5OnCrate", "kind": 1}]}})");
}

TEST_F(DriverTest, TheAdFacadesStaticRequestsAreCallsAndChartboostSaysItsLocation) {
    load_level();
    result(R"({"cmd": "ad_calls"})");  // what the level's start asked for
    result(R"({"cmd": "call", "facade": "Monotization", "op": "LoadAds"})");
    // Asks which calls the networks received, so the facade's LoadAds is judged by its effect and
    // not by its answer.
    eng::Value calls = result(R"({"cmd": "ad_calls"})");
    ASSERT_TRUE(calls.find("calls"));
    EXPECT_FALSE(calls.find("calls")->as_array().empty()) << "the waterfall asked the networks for an ad";
    result(R"({"cmd": "call", "facade": "Monotization", "op": "ShowAds", "arg": true})");
    result(R"({"cmd": "call", "facade": "Monotization", "op": "Hide_BigBanner", "arg": false})");
    // The refusals that follow cover a missing argument, an unwanted one, an unknown operation, an
    // unknown facade, and a path given together with a facade.
    result(R"({"cmd": "call", "facade": "Monotization", "op": "ShowAds", "expect_error": "takes a bool argument"})");
    result(R"({"cmd": "call", "facade": "Monotization", "op": "LoadAds", "arg": 1, "expect_error": "takes no argument"})");
    result(R"({"cmd": "call", "facade": "Monotization", "op": "Explode", "expect_error": "has no operation"})");
    result(R"({"cmd": "call", "facade": "Ads", "op": "LoadAds", "expect_error": "the only facade"})");
    result(R"({"cmd": "call", "facade": "Monotization", "path": "Main Camera", "op": "LoadAds", "expect_error": "names no"})");

    session->ads().chartboost().cache_interstitial("Default");
    // A fill takes time, so two real seconds pass before the location is expected among the cached
    // ones.
    result(R"({"cmd": "step", "real_seconds": 2})");
    result(R"({"cmd": "ads", "network": "chartboost", "expect": {"location": "Default", "cached": ["Default"]}})");
}

TEST_F(DriverTest, CountersAndAnAgentsPathAreWhatTheEngineHoldsAndReadingMovesNothing) {
    eng::Engine& e = engine();
    // The start-up scene has objects of its own, so counts are compared as differences from this
    // reading.
    const eng::Value before = result(R"({"cmd": "counters"})");
    eng::Object* ground = e.create_object("Ground");
    // The surface is what the walker finds its way on; the collider beside it is one of the two
    // counted below.
    ground->add_component<eng::NavSurface>()->size = {40, 1, 40};
    ground->add_component<eng::BoxCollider>()->size = {40, 1, 40};
    eng::Object* wall = e.create_object("Wall");
    // The obstacle is 10 wide and centred on x 0, so it covers x from -5 to 5 at z 5, right
    // between the walker at z 0 and its destination at z 10.
    wall->set_position({0, 1, 5});
    wall->add_component<eng::NavObstacle>()->size = {10, 2, 1};
    wall->add_component<eng::Look>();
    eng::Object* crate = e.create_object("Crate");
    // Set well off the walker's route, as it is here to be counted and not to be avoided.
    crate->set_position({8, 3, -8});
    crate->add_component<eng::BoxCollider>();
    crate->add_component<eng::RigidBody>();
    eng::Object* walker = e.create_object("Walker");
    walker->set_position({0, 0.5f, 0});
    auto* agent = walker->add_component<eng::NavAgent>();
    e.create_object("Off")->set_active(false);
    // The agent is on the mesh only after frames have run, and a destination needs that. No frame
    // follows set_destination, so the walker has not moved when its path is read.
    result(R"({"cmd": "step", "frames": 2})");
    ASSERT_TRUE(agent->on_mesh());
    ASSERT_TRUE(agent->set_destination({0, 0.5f, 10}));  // behind the wall: the path goes round it

    // The start-up scene's own objects, and those made here.
    const eng::Value after = result(R"({"cmd": "counters"})");
    // Ground, Wall, Crate, Walker and Off make 5 objects, 4 of them active. The 7 components are
    // the surface, two colliders, the obstacle, the look, the body and the agent. A component
    // added above has to be added to these numbers too.
    const std::pair<const char*, int> added[] = {{"objects", 5}, {"active_objects", 4}, {"components", 7}, {"looks", 1},
                                                 {"colliders", 2}, {"bodies", 1}, {"nav_agents", 1}, {"sounds_playing", 0}};
    for (const auto& [key, count] : added)
        EXPECT_EQ(after.find(key)->as_int() - before.find(key)->as_int(), count) << key;
    const eng::Value first = result(R"({"cmd": "agent", "path": "Walker", "expect": {"on_mesh": true, "has_path": true,
               "stopped": false}})");
    // Compares the whole answer, so a read that moved the agent or planned its path anew would
    // show up here.
    EXPECT_EQ(result(R"({"cmd": "agent", "path": "Walker"})"), first) << "reading twice reads the same";
    const auto& corners = first.find("path")->as_array();
    // The straight line to the destination runs through the wall, so the path needs a bend: start,
    // one corner and end make three. The assert also guards the reading of corners[1] below.
    ASSERT_GE(corners.size(), 3u) << "round the wall: at least one corner between start and end";
    float length = 0;
    auto point = [](const eng::Value& v) {
        const auto& a = v.as_array();
        return eng::Vec3{static_cast<float>(a[0].as_double()), static_cast<float>(a[1].as_double()),
                         static_cast<float>(a[2].as_double())};
    };
    for (std::size_t i = 1; i < corners.size(); ++i) length += eng::distance(point(corners[i - 1]), point(corners[i]));
    // The reported distance must be the length along the corners, not the straight 10 from start
    // to end.
    EXPECT_NEAR(length, first.find("remaining_distance")->as_double(), 0.05);
    EXPECT_NEAR(eng::distance(point(corners.back()), agent->destination()), 0, 0.01);
    // The wall ends at x 5 or -5, half its width of 10. The bound of 4.5 leaves some slack for
    // where the mesh puts the corner, and the absolute value allows a way round either end.
    EXPECT_GT(std::fabs(point(corners[1]).x), 4.5f) << "a corner at the wall's end";
    // The wall takes part in navigation as an obstacle, but that does not make it an agent.
    EXPECT_NE(error_of(R"({"cmd": "agent", "path": "Wall"})").find("has no NavAgent"), std::string::npos);
}

}  // namespace
}  // namespace driver_test
