// The shipped main menu in the window: drawn, its buttons at their rects in their own colours, and a click
// sent through SDL reaching the button under the pointer.
#include <cmath>

#include "front_fixture.h"
#include "platform/engine/ui.h"

namespace {

using namespace front_test;

// Fixture for the main menu tests. Each test gets its own window and session started on
// "MainMenu", queues SDL events, and steps frames so that the window picks them up. It then checks
// engine objects or a captured picture. Queued input has no effect until a frame runs, so every
// push is followed by run or click.
class Menu : public ::testing::Test {
protected:
    void SetUp() override {
        window = open_window(assets_dir());
        // A fatal failure here ends SetUp and makes GoogleTest skip the test body, so start_game
        // never dereferences a null window.
        ASSERT_TRUE(window);
        session = start_game(*window, "MainMenu");
        ASSERT_TRUE(session);
        run(*window, engine(), 3);
    }
    void TearDown() override {
        // The session goes first because start_game installed the window's voice into its engine.
        // TearDown also runs after a failed SetUp, where resetting an empty pointer does nothing.
        session.reset();
        window.reset();
    }
    eng::Engine& engine() { return session->engine(); }

    // Declared before the session, so that even without TearDown the members' reverse destruction
    // order would drop the session first.
    std::unique_ptr<front::Frontend> window;
    std::unique_ptr<app::Session> session;
};

TEST_F(Menu, ThePlayButtonIsDrawnInItsRectInItsOwnColour) {
    eng::Object* play = engine().find("Canvas/MainMenu/Play");
    ASSERT_TRUE(play);
    const auto* image = play->get_component<eng::Image>();
    ASSERT_TRUE(image);
    front::Capture c;
    run(*window, engine(), 1, &c);
    std::string error;
    EXPECT_TRUE(front::save_png(c, std::string(SHOOTER_BINARY_DIR) + "/front_menu.png", error)) << error;
    const front::Canvas canvas = window->canvas();
    // The image's tint, at its alpha times its groups', over what lies behind it (the empty sky at the
    // same height, left of every widget).
    const eng::ScreenRect r = image->rect;
    const Rgb behind = pixel_in(c, canvas, 5, r.y + 8);
    const float a = image->color.a * eng::group_alpha(*play);
    // Ordinary alpha blending on the 0 to 255 scale, per channel. With tint 0.5, a = 0.8 and 100
    // underneath, it gives 102 + 20 = 122.
    auto mix = [&](float tint, int under) { return static_cast<int>(std::lround(255 * tint * a + under * (1 - a))); };
    const Rgb expected{mix(image->color.r, behind.r), mix(image->color.g, behind.g), mix(image->color.b, behind.b)};
    EXPECT_TRUE(near(pixel_in(c, canvas, r.x + 8, r.y + 8), expected, 16));
    // near needs all three channels within the tolerance, so one channel off by more than 4 is
    // enough to pass here.
    EXPECT_FALSE(near(pixel_in(c, canvas, r.x - 8, r.y - 8), expected, 4)) << "just outside the rect";
}

TEST_F(Menu, AClickThroughSdlReachesThePlayButtonOnly) {
    std::vector<std::string> clicked;
    // Every active button gets a listener, so a click landing on the wrong one shows up too. The
    // listeners keep a reference to the local vector, so clicks may only be delivered while this
    // body runs; TearDown steps no frames.
    for (eng::Object* o : engine().objects())
        if (o->active_in_hierarchy())
            if (auto* b = o->get_component<eng::Button>())
                b->add_click_listener([&clicked, name = o->path()] { clicked.push_back(name); });
    const eng::ScreenRect r = engine().find("Canvas/MainMenu/Play")->get_component<eng::Button>()->rect;
    // The menu fades in and takes input once it is up.
    auto* play = engine().find("Canvas/MainMenu/Play")->get_component<eng::Button>();
    // Waits at most 600 frames, ten seconds of game time at 1/60 s each, and stops as soon as the
    // button takes clicks.
    for (int i = 0; i < 600 && !play->accepts_clicks(); ++i) run(*window, engine(), 1);
    ASSERT_TRUE(play->accepts_clicks()) << eng::input_refusal(*play, play->interactable);
    click(*window, engine(), {r.x + 10, r.y + 10});
    // Comparing the whole list also fails on a second click of Play, not just on another button.
    EXPECT_EQ(clicked, std::vector<std::string>{"Canvas/MainMenu/Play"});
}

TEST_F(Menu, EscapeIsThePhonesBackButton) {
    // The menus switch panels by fading canvas groups; the menu manager names the one showing.
    eng::Component* menus = engine().find_component("UIManager");
    ASSERT_TRUE(menus);
    // Reads the field by name through the component's type on each call, so it gives the panel
    // current at that moment.
    auto showing = [&] { return menus->type()->field("currentMenu")->write(*menus, nullptr).as_string(); };
    auto* levels = engine().find("Canvas/MainMenu/Levels")->get_component<eng::Button>();
    for (int i = 0; i < 600 && !levels->accepts_clicks(); ++i) run(*window, engine(), 1);
    click(*window, engine(), {levels->rect.x + 10, levels->rect.y + 10});
    EXPECT_EQ(showing(), "LevelSelection");
    push_key(SDLK_ESCAPE, true);
    push_key(SDLK_ESCAPE, false);
    run(*window, engine(), 1);
    EXPECT_EQ(showing(), "MainMenu");
}

TEST_F(Menu, ThePlayerSelectionsNotEnoughCashDialogHoldsTheFingerUntilItIsClosed) {
    // Behind the dialog the character is hidden; browsing on under it would change what the dialog is
    // about and leave it standing over another character.
    auto button = [&](const char* path) { return engine().find(path)->get_component<eng::Button>(); };
    auto* players = button("Canvas/MainMenu/Players");
    for (int i = 0; i < 600 && !players->accepts_clicks(); ++i) run(*window, engine(), 1);
    // Waits for the button before clicking its centre, since panels may still be fading in after
    // the previous tap.
    auto tap = [&](eng::Button* b) {
        for (int i = 0; i < 600 && !b->accepts_clicks(); ++i) run(*window, engine(), 1);
        click(*window, engine(), {b->rect.x + b->rect.width / 2, b->rect.y + b->rect.height / 2});
    };
    tap(players);
    tap(button("Canvas/PlayerSelection/Next"));
    tap(button("Canvas/PlayerSelection/Buttons/Buy1"));  // 1000, and the player has 15
    eng::Object* dialog = engine().find_including_inactive("Canvas/PlayerSelection/NotEnoughCash");
    ASSERT_TRUE(dialog && dialog->active_in_hierarchy());
    auto* next = button("Canvas/PlayerSelection/Next");
    // A bare click instead of tap, which would first wait up to 600 frames for a button the dialog
    // is holding back.
    click(*window, engine(), {next->rect.x + next->rect.width / 2, next->rect.y + next->rect.height / 2});
    EXPECT_TRUE(engine().find("Canvas/PlayerSelection/Stats/Stats1")) << "still the character the dialog is about";
    EXPECT_TRUE(dialog->active_in_hierarchy());
    tap(button("Canvas/PlayerSelection/NotEnoughCash/Close"));
    EXPECT_FALSE(dialog->active_in_hierarchy());
    // The same button that was refused under the dialog must work now, which shows that the dialog
    // was what blocked it.
    tap(button("Canvas/PlayerSelection/Next"));
    EXPECT_TRUE(engine().find("Canvas/PlayerSelection/Stats/Stats2")) << "browsing goes on once it is closed";
}

TEST_F(Menu, TheQuitPopUpHoldsTheFingerUntilItIsAnswered) {
    eng::Component* menus = engine().find_component("UIManager");
    ASSERT_TRUE(menus);
    auto showing = [&] { return menus->type()->field("currentMenu")->write(*menus, nullptr).as_string(); };
    auto* quit = engine().find("Canvas/MainMenu/Exit")->get_component<eng::Button>();
    for (int i = 0; i < 600 && !quit->accepts_clicks(); ++i) run(*window, engine(), 1);
    click(*window, engine(), {quit->rect.x + 10, quit->rect.y + 10});
    eng::Object* popup = engine().find_including_inactive("Canvas/ExitPopUp");
    ASSERT_TRUE(popup && popup->active_in_hierarchy());
    // The menu's Options button lies beside the pop-up, not under it.
    auto* options = engine().find("Canvas/MainMenu/Options")->get_component<eng::Button>();
    click(*window, engine(), {options->rect.x + 10, options->rect.y + 10});
    EXPECT_EQ(showing(), "MainMenu");
    EXPECT_TRUE(popup->active_in_hierarchy());
    // Nor does the key of a button under it: Enter is Play's.
    push_key(SDLK_RETURN, true);
    push_key(SDLK_RETURN, false);
    // A key tap is held through one frame before it lifts and clicks, so a single frame would be
    // too few to prove that Enter did nothing.
    run(*window, engine(), 3);
    EXPECT_EQ(engine().scene_name(), "MainMenu");
    EXPECT_TRUE(popup->active_in_hierarchy());
}

TEST_F(Menu, TheBackKeyClosesAPopUpBeforeLeavingItsPanel) {
    eng::Component* menus = engine().find_component("UIManager");
    ASSERT_TRUE(menus);
    auto showing = [&] { return menus->type()->field("currentMenu")->write(*menus, nullptr).as_string(); };
    const struct {
        const char* button;
        const char* popup;
    } popups[] = {{"Canvas/MainMenu/Exit", "Canvas/ExitPopUp"}, {"Canvas/MainMenu/SettingsButton", "Canvas/SettingsPopUp"}};
    // Both pop-ups share one session, so the second pass also depends on Escape having really
    // closed the first.
    for (const auto& p : popups) {
        auto* open = engine().find(p.button)->get_component<eng::Button>();
        for (int i = 0; i < 600 && !open->accepts_clicks(); ++i) run(*window, engine(), 1);
        click(*window, engine(), {open->rect.x + 10, open->rect.y + 10});
        eng::Object* popup = engine().find_including_inactive(p.popup);
        ASSERT_TRUE(popup && popup->active_in_hierarchy()) << p.popup;
        push_key(SDLK_ESCAPE, true);
        push_key(SDLK_ESCAPE, false);
        run(*window, engine(), 1);
        // currentMenu stays "MainMenu" while a pop-up is open, so the pop-up's own active state
        // has to be checked as well.
        EXPECT_FALSE(popup->active_in_hierarchy()) << p.popup;
        EXPECT_EQ(showing(), "MainMenu") << "the panel under " << p.popup << " stays";
    }
}

}  // namespace
