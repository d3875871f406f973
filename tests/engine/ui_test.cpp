// Widgets as the game and the scene wiring use them: when a click counts, who hears it and in which
// order, how sliders and images keep their values in range.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/engine/all.h"
#include "platform/engine/ui.h"

namespace {

using eng::Object;

// The receiving end of scene bindings.
class UiProbe : public eng::Component {
public:
    // Bindings find their target by these names, so the strings given to binding() in the tests
    // must match them.
    static void describe(eng::TypeBuilder<UiProbe>& t) {
        t.name("UiProbe");
        t.op("Take", &UiProbe::Take);
        t.op("Poke", &UiProbe::Poke);
    }
    // std::to_string writes six decimals, hence texts such as "Take 2.500000" in the expectations.
    void Take(float v) { heard.push_back("Take " + std::to_string(v)); }
    void Poke() { heard.push_back("Poke"); }
    std::vector<std::string> heard;
};

// Gives every test a fresh engine with the widget kinds registered and one probe, on an object of
// its own, that notes what bindings call on it.
class Widgets : public ::testing::Test {
protected:
    void SetUp() override {
        eng::register_ui_components();
        eng::register_type<UiProbe>();
        probe = engine.create_object("probe")->add_component<UiProbe>();
    }
    // Makes a binding aimed at the probe. With dynamic set, the operation receives the value the
    // widget reports instead of arg; otherwise it receives arg each time.
    eng::Binding binding(std::string op, eng::Value arg = {}, bool dynamic = false) {
        return {&probe->object(), "UiProbe", std::move(op), std::move(arg), dynamic};
    }
    // Looks for part anywhere in any line logged so far, so a test need not know the full message.
    bool logged(std::string_view part) {
        for (auto& l : engine.log().lines())
            if (l.text.find(part) != std::string::npos) return true;
        return false;
    }

    eng::Engine engine;
    UiProbe* probe = nullptr;
};

TEST_F(Widgets, ClickCountsOnlyWhenEverythingAboveLetsItThrough) {
    struct Case {
        const char* what;
        // Runs after the hierarchy is built and before the click, and may change the panel above,
        // the button's object or the button itself.
        std::function<void(Object& panel, Object& button_object, eng::Button& button)> setup;
        bool clicks;
    };
    // Objects are nested canvas, panel, button, so the panel cases check that a click asks the
    // parents as well. A group blocks clicks by either of its two flags, but only while it is
    // enabled; its alpha has no say, so a fully faded group still lets the click through.
    const Case cases[] = {
        {"plain button", [](Object&, Object&, eng::Button&) {}, true},
        {"button object inactive", [](Object&, Object& o, eng::Button&) { o.set_active(false); }, false},
        {"panel inactive", [](Object& p, Object&, eng::Button&) { p.set_active(false); }, false},
        {"button not interactable", [](Object&, Object&, eng::Button& b) { b.interactable = false; }, false},
        {"button component disabled", [](Object&, Object&, eng::Button& b) { b.set_enabled(false); }, false},
        {"panel group not interactable",
         [](Object& p, Object&, eng::Button&) { p.add_component<eng::CanvasGroup>()->interactable = false; }, false},
        {"panel group lets pointers through",
         [](Object& p, Object&, eng::Button&) { p.add_component<eng::CanvasGroup>()->blocks_raycasts = false; }, false},
        {"disabled group does not count",
         [](Object& p, Object&, eng::Button&) {
             auto* g = p.add_component<eng::CanvasGroup>();
             g->interactable = false;
             g->set_enabled(false);
         },
         true},
        {"faded-out but interactable group",
         [](Object& p, Object&, eng::Button&) { p.add_component<eng::CanvasGroup>()->set_alpha(0); }, true},
    };
    for (const auto& c : cases) {
        Object* root = engine.create_object("Canvas");
        Object* panel = engine.create_object("Panel", root);
        Object* bo = engine.create_object("Button", panel);
        auto* button = bo->add_component<eng::Button>();
        int heard = 0;
        button->add_click_listener([&] { ++heard; });
        c.setup(*panel, *bo, *button);
        // The return value and the listener must agree: a refused click returns false and reaches
        // nobody.
        EXPECT_EQ(button->click(), c.clicks) << c.what;
        EXPECT_EQ(heard, c.clicks ? 1 : 0) << c.what;
        // Destroyed inside the loop body, while heard, which the listener holds by reference,
        // still exists.
        engine.destroy(root);
        engine.advance(0);
    }
}

TEST_F(Widgets, ClickRunsSceneBindingsThenListenersAndRewiringTakesEffectNextClick) {
    auto* button = engine.create_object("Close")->add_component<eng::Button>();
    button->on_click = {binding("Poke"), binding("Take", 2.5)};
    std::vector<std::string> order;
    // This listener empties the list it is being called from. The click therefore has to work on
    // the handlers as they were when it began: otherwise "second" would be lost, or "rewired"
    // heard a click too early.
    button->add_click_listener([&] {
        order.push_back("listener");
        // As a panel does on opening: drop every handler and wire its own.
        button->remove_all_click_listeners();
        button->add_click_listener([&] { order.push_back("rewired"); });
    });
    button->add_click_listener([&] { order.push_back("second"); });

    ASSERT_TRUE(button->click());
    // The bindings run in the order they are listed, each with its own fixed argument.
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"Poke", "Take 2.500000"}));
    EXPECT_EQ(order, (std::vector<std::string>{"listener", "second"})) << "this click keeps the handlers it started with";

    probe->heard.clear();
    order.clear();
    ASSERT_TRUE(button->click());
    EXPECT_TRUE(probe->heard.empty()) << "scene bindings were dropped too";
    EXPECT_EQ(order, (std::vector<std::string>{"rewired"}));
    // Both earlier listeners are gone, and the one added during the first click was added just
    // once, since the listener that adds it was dropped too.
    EXPECT_EQ(button->click_listener_count(), 1u);
}

TEST_F(Widgets, AButtonWiredToClickItselfRunsOnceInsteadOfForever) {
    Object* o = engine.create_object("Loop");
    auto* button = o->add_component<eng::Button>();
    // The first binding calls click on this very button. The inner click has to be refused and
    // logged, while the outer one goes on to its next binding, so Poke is heard exactly once.
    button->on_click = {{o, "Button", "click", {}, false}, binding("Poke")};
    EXPECT_TRUE(button->click());
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"Poke"}));
    EXPECT_TRUE(logged("clicked it again"));
    // Shows that the mark against clicking again is lifted when the click ends; left in place, it
    // would refuse this one.
    EXPECT_TRUE(button->click()) << "and the button still works afterwards";
}

// Press and release form a pair: a release counts only after a press that was accepted, and once a
// press is accepted its release goes through whatever happens to the button meanwhile.
TEST_F(Widgets, AHoldButtonPressesOnceAndItsReleaseAlwaysComes) {
    Object* o = engine.create_object("Fire");
    auto* button = o->add_component<eng::Button>();
    // The arguments 1 and 0 tell press and release apart in the probe's single list.
    button->on_press = {binding("Take", 1.0)};
    button->on_release = {binding("Take", 0.0)};
    EXPECT_FALSE(button->release()) << "nothing to release before a press";
    ASSERT_TRUE(button->press());
    EXPECT_FALSE(button->press()) << "a second finger on a held button adds nothing";
    EXPECT_TRUE(button->held());
    // The button goes away under the finger (a panel hides it): the release still comes, so a held
    // fire cannot stick on.
    o->set_active(false);
    EXPECT_TRUE(button->release());
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"Take 1.000000", "Take 0.000000"}));
    EXPECT_FALSE(button->press()) << "a hidden button takes no press";
    o->set_active(true);
    button->interactable = false;
    EXPECT_FALSE(button->press());
    // Still the one press and one release from before: the refused presses ran no binding.
    EXPECT_EQ(probe->heard.size(), 2u);
    EXPECT_FALSE(button->click()) << "and no click either";
}

TEST_F(Widgets, SliderKeepsItsValueInRange) {
    struct Case {
        float min, max;
        bool whole;
        float set, expect;
    };
    // With whole numbers on, 5.6 rounds to 6, while 42 is held at the upper end, 10. The range 2
    // to 2 leaves a single possible value, so 9 becomes 2.
    const Case cases[] = {
        {0, 1, false, 0.25f, 0.25f}, {0, 1, false, -3, 0},    {0, 1, false, 7, 1},
        {1, 10, false, 5.24f, 5.24f}, {1, 10, true, 5.6f, 6}, {1, 10, true, 42, 10},
        {2, 2, false, 9, 2},
    };
    auto* slider = engine.create_object("Slider")->add_component<eng::Slider>();
    for (const auto& c : cases) {
        // One slider serves all the cases, so range and rounding are set before the value; the
        // value would otherwise be fitted to the limits of the case before.
        slider->set_range(c.min, c.max);
        slider->set_whole_numbers(c.whole);
        slider->set_value(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.expect) << c.set << " in " << c.min << ".." << c.max;
    }
}

TEST_F(Widgets, SliderTellsOnlyRealChangesAndDynamicBindingsGetTheValue) {
    auto* slider = engine.create_object("Sens")->add_component<eng::Slider>();
    // Set before any handler is attached, so a change of value caused by the range itself is not
    // heard.
    slider->set_range(0, 10);
    // The first binding passes on the slider's value, the second its fixed 1, whatever the value
    // is.
    slider->on_value_changed = {binding("Take", {}, true), binding("Take", 1.0)};
    std::vector<float> heard;
    slider->add_value_listener([&](float v) { heard.push_back(v); });

    slider->set_value(3);
    slider->set_value(3);                 // the same value again
    slider->set_value(std::nanf(""));     // ignored
    // Changes the value without telling anyone, so 4 appears in neither list below.
    slider->set_value_without_notify(4);  // silent by request
    slider->set_value(20);                // clamped to 10
    slider->set_range(0, 5);              // pulls the value in: a change

    EXPECT_EQ(heard, (std::vector<float>{3, 10, 5}));
    // Three changes were told, to 3, 10 and 5, and each ran both bindings in order, which makes
    // six entries.
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"Take 3.000000", "Take 1.000000", "Take 10.000000",
                                                      "Take 1.000000", "Take 5.000000", "Take 1.000000"}));
    EXPECT_TRUE(logged("NaN"));
}

TEST_F(Widgets, FillAmountAndAlphaStayWithinZeroAndOne) {
    struct Case {
        float set, expect;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The widgets are new in each case, so the value kept on NaN is the one they start with, 1.
    // The other cases are clamped to the nearer end: -1 to 0 and 1.7 to 1.
    const Case cases[] = {{0.4f, 0.4f}, {-1, 0}, {1.7f, 1}, {nan, 1}};  // NaN keeps the previous value
    for (const auto& c : cases) {
        Object* o = engine.create_object("Bar");
        auto* image = o->add_component<eng::Image>();
        auto* group = o->add_component<eng::CanvasGroup>();
        image->set_fill_amount(c.set);
        group->set_alpha(c.set);
        EXPECT_FLOAT_EQ(image->fill_amount(), c.expect) << c.set;
        EXPECT_FLOAT_EQ(group->alpha(), c.expect) << c.set;
    }
    EXPECT_TRUE(logged("NaN"));
}

TEST_F(Widgets, GroupAlphaMultipliesDownTheHierarchy) {
    Object* menu = engine.create_object("Menu");
    Object* panel = engine.create_object("Panel", menu);
    Object* text = engine.create_object("Text", panel);
    menu->add_component<eng::CanvasGroup>()->set_alpha(0.5f);
    panel->add_component<eng::CanvasGroup>()->set_alpha(0.5f);
    // The text has no group of its own; its alpha is the product of those above it, 0.5 * 0.5 =
    // 0.25.
    EXPECT_FLOAT_EQ(eng::group_alpha(*text), 0.25f);
}

TEST(SpriteAsset, ParsesSizesAndRejectsBadData) {
    struct Case {
        eng::Value data;
        bool ok;
        const char* error_part;
    };
    using M = eng::Value::Map;
    // The border is measured against the shorter side: at 192 x 96 the limit is 96 / 2 = 48, so 28
    // passes and 49 does not. Sizes may be left out, but an unknown key, a wrong type or data that
    // is not a map is refused with a message naming the trouble.
    const Case cases[] = {
        {M{{"width", 64}, {"height", 32}}, true, ""},
        {M{}, true, ""},
        {M{{"width", 192}, {"height", 96}, {"border", 28}}, true, ""},
        {M{{"width", -1}}, false, "negative"},
        {M{{"width", 192}, {"height", 96}, {"border", 49}}, false, "border must be between 0 and half"},
        {M{{"border", -2}}, false, "border must be between 0 and half"},
        {M{{"width", "wide"}}, false, "width"},
        {M{{"colour", 1}}, false, "colour"},
        {eng::Value(3), false, "expected object"},
    };
    for (const auto& c : cases) {
        std::string error;
        auto s = eng::Sprite::parse("icon", c.data, error);
        // A null result is the sign of refusal, and only then is the message checked. The sprite's
        // name comes from the first argument, not from the data.
        EXPECT_EQ(s != nullptr, c.ok) << error;
        if (s) EXPECT_EQ(s->name, "icon");
        else EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
    }
}

}  // namespace
