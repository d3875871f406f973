// The front end on a small fixture scene: what is drawn where, which widget a click reaches, and the bad
// pictures, clips and fonts that must not stop the game.
#include <stb/stb_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "front_fixture.h"
#include "kits/ads/sandbox_ad_view.h"
#include "platform/engine/look.h"
#include "platform/engine/ui.h"

namespace {

using namespace front_test;

// Opens a front-end window on the fixture content and drives it with SDL events and engine calls,
// then checks captured pixels, the engine's touches, the recorded clicks and the window's
// warnings. Pushed events take effect in the next run, so a test runs a frame between a press and
// its release where the state in between matters. Points are canvas coordinates, 1920 by 1080 with
// y upwards, while captures are 1280 by 720. Four buttons append their names to clicks, which
// keeps growing through a test, so later checks include the earlier clicks.
class FixtureScene : public ::testing::Test {
protected:
    void SetUp() override {
        window = open_window(fixture_dir(), font);
        ASSERT_TRUE(window);
        window->install(engine);
        for (auto& problem : app::install_content(engine, fixture_dir())) ADD_FAILURE() << problem;
        engine.set_build_list({"Buttons"});
        ASSERT_TRUE(engine.load_scene("Buttons"));
        run(*window, engine, 2);
        // Only the first entry spells out std::pair: the list's element type is deduced from it
        // and the other braces convert to that type.
        for (auto [name, path] : {std::pair{"Green", "Canvas/Green"}, {"Blue", "Canvas/Blue"}, {"Grey", "Canvas/Locked/Grey"},
                                  {"Pane", "Canvas/Glass/Pane"}}) {
            eng::Object* o = engine.find(path);
            ASSERT_TRUE(o && o->get_component<eng::Button>()) << path;
            // The name = name capture makes an ordinary variable of the structured binding, which
            // a lambda cannot capture by name before C++20. It copies a pointer to a string
            // literal, so it stays valid after the loop.
            o->get_component<eng::Button>()->add_click_listener([this, name = name] { clicks.push_back(name); });
        }
    }
    bool warned(const std::string& part) const {
        for (auto& w : window->warnings())
            if (w.find(part) != std::string::npos) return true;
        return false;
    }

    std::string font;
    // Declared before engine, so the engine is destroyed first, while the window installed on it
    // still exists.
    std::unique_ptr<front::Frontend> window;
    eng::Engine engine;
    std::vector<std::string> clicks;
};

TEST_F(FixtureScene, WidgetsAndLooksAreDrawnAtTheirPlaces) {
    front::Capture c;
    run(*window, engine, 1, &c);
    ASSERT_EQ(c.width, 1280);
    ASSERT_EQ(c.height, 720);
    const front::Canvas canvas = window->canvas();
    EXPECT_TRUE(near(pixel_in(c, canvas, 300, 200), {0, 255, 0})) << "the green button's image";
    EXPECT_TRUE(near(pixel_in(c, canvas, 720, 200), {0, 0, 255})) << "the blue button's image";
    // pixel takes capture pixels where pixel_in takes canvas points: 640, 360 is the middle of the
    // 1280 by 720 picture.
    EXPECT_TRUE(near(pixel(c, 640, 360), {255, 0, 0})) << "the red block in the middle of the view";
    EXPECT_TRUE(near(pixel(c, 5, 360), {0, 0, 0})) << "the black sky";
    // The block hidden in front of the red one is inactive and not drawn; showing it covers the red.
    engine.find_including_inactive("Hidden Block")->set_active(true);
    run(*window, engine, 1, &c);
    EXPECT_TRUE(near(pixel(c, 640, 360), {255, 255, 255}));
    EXPECT_GE(window->draw_calls(), 1);
}

TEST_F(FixtureScene, AClickThroughSdlReachesTheButtonUnderThePointerAndNoOther) {
    click(*window, engine, {720, 200});  // through a see-through pane whose group does not block the pointer
    EXPECT_EQ(clicks, std::vector<std::string>{"Blue"});
    click(*window, engine, {300, 150});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Blue", "Green"}));
    // Below a canvas group that is not interactable, between buttons, and after dragging off a button.
    click(*window, engine, {1600, 200});
    // Green answers at x 300 and Blue at x 720; 510 lies in the gap between them.
    click(*window, engine, {510, 200});
    push_mouse(SDL_MOUSEBUTTONDOWN, window->canvas().to_window({300, 200}));
    run(*window, engine, 1);
    // The move and the release arrive in the same frame, so the click has to be judged by where
    // the finger ends, 400 units above the point it pressed.
    push_mouse(SDL_MOUSEMOTION, window->canvas().to_window({300, 600}));
    push_mouse(SDL_MOUSEBUTTONUP, window->canvas().to_window({300, 600}));
    run(*window, engine, 1);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Blue", "Green"}));
    // A button whose object goes inactive under the finger takes no click.
    push_mouse(SDL_MOUSEBUTTONDOWN, window->canvas().to_window({300, 200}));
    // The press gets a frame of its own, so that the button is already held when its object goes
    // inactive.
    run(*window, engine, 1);
    engine.find("Canvas/Green")->set_active(false);
    push_mouse(SDL_MOUSEBUTTONUP, window->canvas().to_window({300, 200}));
    run(*window, engine, 1);
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(FixtureScene, TheMouseIsAFingerOnSlidersAndOnTheScreen) {
    auto* slider = engine.find("Canvas/Level")->get_component<eng::Slider>();
    push_mouse(SDL_MOUSEBUTTONDOWN, window->canvas().to_window({350, 840}));
    run(*window, engine, 1);
    EXPECT_NEAR(slider->value(), 2.5f, 0.05f);
    ASSERT_EQ(engine.input().touches().size(), 1u);
    EXPECT_EQ(engine.input().touches()[0].phase, eng::TouchPhase::Began);
    push_mouse(SDL_MOUSEMOTION, window->canvas().to_window({850, 840}));
    run(*window, engine, 1);
    // Together the two readings fix the scale: 500 canvas units, from x 350 to 850, move the value
    // by 5, so the tolerance of 0.05 is about 5 units of travel.
    EXPECT_NEAR(slider->value(), 7.5f, 0.05f);
    EXPECT_EQ(engine.input().touches()[0].phase, eng::TouchPhase::Moved);
    // The delta is in canvas units. One window pixel is 1920 / 1280 = 1.5 of them, so rounding
    // both ends to whole pixels can shift it by a unit or so.
    EXPECT_NEAR(engine.input().touches()[0].delta.x, 500, 2);
    push_mouse(SDL_MOUSEBUTTONUP, window->canvas().to_window({850, 840}));
    run(*window, engine, 1);
    EXPECT_EQ(engine.input().touches()[0].phase, eng::TouchPhase::Ended);
    // An ended touch stays listed for the frame that ends it and is gone in the next.
    run(*window, engine, 1);
    EXPECT_TRUE(engine.input().touches().empty());
    EXPECT_EQ(engine.input().screen_size(), (eng::Vec2{1920, 1080}));
}

TEST_F(FixtureScene, MissingAndCorruptPicturesAndClipsAreReportedAndTheGameGoesOn) {
    run(*window, engine, 3);
    EXPECT_TRUE(warned("picture \"missing\" has no file"));
    EXPECT_TRUE(warned("corrupt.png cannot be decoded"));
    EXPECT_TRUE(warned("clip \"nowhere\" has no file"));
    EXPECT_TRUE(warned("broken.wav is not a WAV file"));
    // The count is taken after the problems have had frames to show up; three more frames must add
    // nothing, or a bad file would fill the list for as long as the game runs.
    const auto before = window->warnings().size();
    run(*window, engine, 3);
    EXPECT_EQ(window->warnings().size(), before) << "each problem is told once";
    EXPECT_TRUE(engine.find("Speakers/Quiet")->get_component<eng::AudioSource>()->is_playing());
}

TEST_F(FixtureScene, AVibrationShakesTheViewBrieflyAndF12SavesAPicture) {
    front::Capture still, shaken, settled;
    run(*window, engine, 1, &still);
    engine.device().vibrate();
    run(*window, engine, 2, &shaken);
    run(*window, engine, 30, &settled);
    // Counts pixels by their red byte alone, stepping over the four bytes of each. Both captures
    // must have the same size, since b is read at a's indices.
    auto differing = [](const front::Capture& a, const front::Capture& b) {
        int n = 0;
        for (std::size_t i = 0; i < a.rgba.size(); i += 4) n += a.rgba[i] != b.rgba[i];
        return n;
    };
    EXPECT_GT(differing(still, shaken), 100);
    // The view has to come back exactly: not one pixel may differ, which also needs the scene
    // itself to stand still.
    EXPECT_EQ(differing(still, settled), 0);

    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "front_screenshots_test";
    // Pictures left by a run that was cut short would spoil the count of one below. The directory
    // is not made again here, so the window has to create it; directory_iterator throws on a
    // missing one.
    fs::remove_all(dir);
    window->set_screenshot_dir(dir.string());
    push_key(SDLK_F12, true);
    push_key(SDLK_F12, false);
    run(*window, engine, 1);
    std::vector<fs::path> saved;
    for (auto& e : fs::directory_iterator(dir)) saved.push_back(e.path());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].extension(), ".png");
    int w = 0, h = 0, channels = 0;
    EXPECT_TRUE(stbi_info(saved[0].c_str(), &w, &h, &channels));
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    fs::remove_all(dir);
}

TEST_F(FixtureScene, TouchFingersClickLikeTheMouse) {
    // SDL gives finger positions as fractions of the window, so the window point is divided by the
    // window's size: canvas x 300 is window x 200, sent as 200 / 1280 = 0.15625. ASSERT_EQ leaves
    // only the lambda when it fails, and needs it to return void.
    auto finger = [&](Uint32 type, eng::Vec2 canvas_point) {
        const eng::Vec2 at = window->canvas().to_window(canvas_point);
        SDL_Event e{};
        e.tfinger.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 7;
        e.tfinger.x = at.x / window->canvas().window_width;
        e.tfinger.y = at.y / window->canvas().window_height;
        e.tfinger.pressure = 1;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        run(*window, engine, 1);
    };
    finger(SDL_FINGERDOWN, {300, 200});
    ASSERT_EQ(engine.input().touches().size(), 1u);
    EXPECT_NE(engine.input().touches()[0].id, 0) << "the mouse is finger 0; touches get their own ids";
    // Lifted 10 units away from the press in x and y, yet still on the button, so it counts as a
    // click.
    finger(SDL_FINGERUP, {310, 210});
    EXPECT_EQ(clicks, std::vector<std::string>{"Green"});
}

TEST_F(FixtureScene, TheTestAdvertisementCoversTheGameAndOnlyItsCloseButtonTakesAFinger) {
    bool closed = false;
    kits::show_sandbox_ad(engine, "Sandbox test ad", 30, [&](bool) { closed = true; });
    front::Capture c;
    run(*window, engine, 1, &c);
    EXPECT_TRUE(near(pixel_in(c, window->canvas(), 300, 200), {20, 20, 31}, 12)) << "the green button is covered";
    // The same point clicks Green at the end of the test, so the empty list here is due to the
    // advertisement and not to a missed button.
    click(*window, engine, {300, 200});
    EXPECT_TRUE(clicks.empty());
    click(*window, engine, {1900, 1060});  // its close button, top right
    EXPECT_TRUE(closed);
    run(*window, engine, 1);
    click(*window, engine, {300, 200});
    EXPECT_EQ(clicks, std::vector<std::string>{"Green"});
}

class BadFont : public FixtureScene {
protected:
    void SetUp() override {
        // Set before the base SetUp, which opens the window with this path. The file is the
        // fixture's broken sound clip.
        font = fixture_dir() + "/clips/broken.wav";
        FixtureScene::SetUp();
    }
};

TEST_F(BadFont, AFileThatIsNoFontFallsBackToTheBuiltInOneAndTextsStillShow) {
    EXPECT_TRUE(warned("is not a usable TrueType font"));
    front::Capture c;
    run(*window, engine, 1, &c);
    const front::Canvas canvas = window->canvas();
    // Some yellow text pixels inside the title's rect.
    int yellow = 0;
    // Samples every second canvas unit, 250 by 75 points. Strong red and green with little blue
    // counts as yellow, and the low threshold asks only that some text was drawn, not what shape
    // the letters have.
    for (float x = 1400; x < 1900; x += 2)
        for (float y = 900; y < 1050; y += 2)
            if (const Rgb p = pixel_in(c, canvas, x, y); p.r > 150 && p.g > 150 && p.b < 90) ++yellow;
    EXPECT_GT(yellow, 10);
}

TEST(FrontFonts, AMissingFontFileIsReported) {
    // An unreadable font does not keep the window from opening, and the warning is there before
    // any frame has run.
    auto window = open_window(fixture_dir(), "/nonexistent/font.ttf");
    ASSERT_TRUE(window);
    ASSERT_FALSE(window->warnings().empty());
    EXPECT_NE(window->warnings().front().find("/nonexistent/font.ttf cannot be read"), std::string::npos);
}

}  // namespace
