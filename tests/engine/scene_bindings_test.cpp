// Bindings wired in scene files, as an editor wires them: a click calls the bound operation with its
// constant argument, a slider passes its new value to dynamic bindings, and a template copy's wiring
// calls into that copy.
#include "tests/engine/scene_fixture.h"

namespace scene_test {
namespace {

TEST_F(SceneFiles, ClicksAndSliderChangesCallTheirBoundOperations) {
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

    ASSERT_TRUE(engine.find("Play")->get_component<eng::Button>()->click());
    EXPECT_EQ(receiver->heard, (std::vector<std::string>{"Hit 5", "Poke"}));

    receiver->heard.clear();
    engine.find("Volume")->get_component<eng::Slider>()->set_value(0.25f);
    EXPECT_EQ(receiver->heard, (std::vector<std::string>{"SetVolume 0.250000", "Hit 2"}));

    // The bound component replaced after the load: the click reaches the one now there.
    eng::Object& holder = receiver->object();
    engine.destroy(receiver);
    engine.advance(0);
    Probe* replacement = holder.add_component<Probe>();
    ASSERT_TRUE(engine.find("Play")->get_component<eng::Button>()->click());
    EXPECT_EQ(replacement->heard, (std::vector<std::string>{"Hit 5", "Poke"}));
}

TEST_F(SceneFiles, ACopiedButtonCallsIntoItsOwnCopy) {
    content.write("templates/Dialog.json", R"({"name": "Dialog", "components": [{"type": "Probe"}], "children": [
      {"name": "Ok", "components": [{"type": "Button", "fields": {"on_click": [
        {"target": "Dialog", "component": "Probe", "operation": "Hit", "argument": 1}]}}]}]})");
    ASSERT_EQ(load_content(), std::vector<std::string>{});
    auto dialog = engine.assets().find<eng::Template>("Dialog");
    ASSERT_TRUE(dialog);
    eng::Object* first = eng::instantiate(engine, *dialog, {}, {});
    eng::Object* second = eng::instantiate(engine, *dialog, {}, {});

    second->find_child("Ok")->get_component<eng::Button>()->click();
    EXPECT_TRUE(first->get_component<Probe>()->heard.empty());
    EXPECT_EQ(second->get_component<Probe>()->heard, std::vector<std::string>{"Hit 1"});
}

}  // namespace
}  // namespace scene_test
