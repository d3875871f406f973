// Bindings wired in scene files, as an editor wires them: a click calls the bound operation with its
// constant argument, a slider passes its new value to dynamic bindings, and a template copy's wiring
// calls into that copy, and a target named by name or tag is found among the active objects each time
// the binding fires (an object the game makes while it runs).
#include "tests/engine/scene_fixture.h"

#include <algorithm>

namespace scene_test {
namespace {

// Receiver is inactive, yet its Probe hears every call below, so a target given by path or by id
// reaches inactive objects too. Probe notes each call in heard as the operation's name and
// argument, which lets one list check the calls, their order and their values.
TEST_F(SceneFiles, ClicksAndSliderChangesCallTheirBoundOperations) {
    // The two on_click entries name the same object in two ways, by name and by id. The second
    // leaves out the component, so the operation name Poke alone has to lead to the Probe. On the
    // slider, one entry is dynamic and the other has a constant argument.
    content.write("scenes/Menu.json", R"({"objects": [
      {"name": "Receiver", "id": "r", "active": false, "components": [{"type": "Probe"}]},
      {"name": "Play", "components": [{"type": "Button", "fields": {"on_click": [
        {"target": "Receiver", "component": "Probe", "operation": "Hit", "argument": 5},
        {"target": {"id": "r"}, "operation": "Poke"}]}}]},
      {"name": "Volume", "components": [{"type": "Slider", "fields": {"on_value_changed": [
        {"target": "Receiver", "component": "Probe", "operation": "SetVolume", "dynamic": true},
        {"target": "Receiver", "component": "Probe", "operation": "Hit", "argument": 2}]}}]}]})");
    open_scene("Menu");
    Probe* receiver = probe("Receiver");
    ASSERT_TRUE(receiver);

    // One click runs the whole list in file order: Hit with its 5 first, then Poke, which takes no
    // argument.
    ASSERT_TRUE(engine.find("Play")->get_component<eng::Button>()->click());
    EXPECT_EQ(receiver->heard, (std::vector<std::string>{"Hit 5", "Poke"}));

    // Emptied so that the next comparison sees only what the slider sends.
    receiver->heard.clear();
    // The dynamic entry gets the new 0.25, heard as "SetVolume 0.250000", while the entry beside
    // it still gets its own constant 2.
    engine.find("Volume")->get_component<eng::Slider>()->set_value(0.25f);
    EXPECT_EQ(receiver->heard, (std::vector<std::string>{"SetVolume 0.250000", "Hit 2"}));

    // The bound component replaced after the load: the click reaches the one now there.
    eng::Object& holder = receiver->object();
    // The holder was taken from the component beforehand, because receiver must not be used once
    // it is destroyed.
    engine.destroy(receiver);
    engine.advance(0);
    // The new Probe starts with nothing heard, so both calls in its list must come from the click
    // that follows. A binding that kept a pointer to the old component would fail here.
    Probe* replacement = holder.add_component<Probe>();
    ASSERT_TRUE(engine.find("Play")->get_component<eng::Button>()->click());
    EXPECT_EQ(replacement->heard, (std::vector<std::string>{"Hit 5", "Poke"}));
}

// The button's target is the template's own root, "Dialog". Both copies carry that name, so a
// search of the whole scene by name could not tell them apart; the target has to be resolved
// within the copy.
TEST_F(SceneFiles, ACopiedButtonCallsIntoItsOwnCopy) {
    content.write("templates/Dialog.json", R"({"name": "Dialog", "components": [{"type": "Probe"}], "children": [
      {"name": "Ok", "components": [{"type": "Button", "fields": {"on_click": [
        {"target": "Dialog", "component": "Probe", "operation": "Hit", "argument": 1}]}}]}]})");
    // The template must be written before this call, since the lookup below finds only loaded
    // assets. An empty list means the content loaded without problems.
    ASSERT_EQ(load_content(), std::vector<std::string>{});
    auto dialog = engine.assets().find<eng::Template>("Dialog");
    ASSERT_TRUE(dialog);
    eng::Object* first = eng::instantiate(engine, *dialog, {}, {});
    eng::Object* second = eng::instantiate(engine, *dialog, {}, {});

    // The second copy is clicked, not the first, so wiring that settled on the first object named
    // "Dialog" would show up as a call in the wrong copy.
    second->find_child("Ok")->get_component<eng::Button>()->click();
    EXPECT_TRUE(first->get_component<Probe>()->heard.empty());
    EXPECT_EQ(second->get_component<Probe>()->heard, std::vector<std::string>{"Hit 1"});
}

TEST_F(SceneFiles, ATargetNamedByNameOrTagIsFoundWhenTheBindingFires) {
    content.write("templates/Faller.json", R"({"name": "Faller", "tag": "Flyer", "components": [{"type": "Probe"}]})");
    // The Faller under Stash has the same name and tag as the template, but its parent is
    // inactive. It is there to be passed over, both before and after an active match exists. Press
    // looks up by name and release by tag, so each way is tested by its own event.
    content.write("scenes/Drop.json", R"({"objects": [
      {"name": "Stash", "active": false, "children": [{"name": "Faller", "tag": "Flyer", "components": [{"type": "Probe"}]}]},
      {"name": "Boost", "components": [{"type": "Button", "fields": {
        "on_press": [{"target_name": "Faller", "component": "Probe", "operation": "Hit", "argument": 3}],
        "on_release": [{"target_tag": "Flyer", "operation": "Poke"}]}}]}]})");
    ASSERT_EQ(load_content(), std::vector<std::string>{});
    open_scene("Drop");
    // Counts the log lines containing the text. Comparing the count with 1 checks that a failed
    // lookup is logged once, neither dropped nor repeated.
    auto logged = [&](const std::string& text) {
        return std::count_if(engine.log().lines().begin(), engine.log().lines().end(),
                             [&](const eng::LogLine& l) { return l.text.find(text) != std::string::npos; });
    };
    // The same button is used for both rounds, so the different results come from a fresh lookup
    // at each firing and not from rewired bindings.
    auto* boost = engine.find("Boost")->get_component<eng::Button>();
    // Nothing active carries the name or the tag yet (the stashed one is inactive): logged, nothing called.
    boost->press();
    boost->release();
    EXPECT_EQ(logged("found no active object named \"Faller\""), 1);
    EXPECT_EQ(logged("found no active object tagged \"Flyer\""), 1);
    EXPECT_TRUE(probe("Stash/Faller")->heard.empty());

    auto faller = engine.assets().find<eng::Template>("Faller");
    ASSERT_TRUE(faller);
    // This copy is made after the scene was opened, and is now the one active object with that
    // name and tag.
    eng::Object* copy = eng::instantiate(engine, *faller, {}, {});
    boost->press();
    boost->release();
    // "Hit 3" comes from the press, found by name, and "Poke" from the release, found by tag.
    EXPECT_EQ(copy->get_component<Probe>()->heard, (std::vector<std::string>{"Hit 3", "Poke"}));
    EXPECT_TRUE(probe("Stash/Faller")->heard.empty());
}

// No object in these scenes is named or tagged X, and that is not reported. The component kind,
// operation and argument type are still checked at load, because they depend only on what the
// kinds declare.
TEST_F(SceneFiles, ALateTargetsWiringIsCheckedAgainstTheDeclarationsWhenTheSceneIsRead) {
    struct Case {
        const char* binding;
        const char* problem;
    };
    // Without a component, as in the third case, the operation is looked for among all kinds,
    // hence the different message. The last case gives both a target and a tag, which is refused
    // even though Boost exists.
    const Case cases[] = {
        {R"({"target_name": "X", "component": "Nope", "operation": "Hit"})", R"(no component kind "Nope")"},
        {R"({"target_name": "X", "component": "Probe", "operation": "Explode"})", R"(Probe has no operation "Explode")"},
        {R"({"target_tag": "X", "operation": "Explode"})", R"(no component kind has an operation "Explode")"},
        {R"({"target_tag": "X", "component": "Probe", "operation": "Hit", "argument": "hard"})", "takes an int argument"},
        {R"({"target": "Boost", "target_tag": "X", "operation": "Poke"})", "more than one way"},
    };
    for (const Case& c : cases) {
        content.write("scenes/Bad.json", std::string(R"({"objects": [{"name": "Boost", "components": [{"type": "Button",
            "fields": {"on_click": [)") + c.binding + "]}}]}]}");
        auto problems = problems_of("Bad");
        // Exactly one problem is required, which also makes the front() below valid.
        ASSERT_EQ(problems.size(), 1u) << c.binding;
        EXPECT_NE(problems.front().find(c.problem), std::string::npos) << problems.front();
    }
}

}  // namespace
}  // namespace scene_test
