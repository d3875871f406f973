// The shipped level in the window: its first picture, the pause panel by the pause button, by the back key
// and by losing focus, the indicator's arrows under the advertisement, the world moving with the player, and the sound and speech of its start.
#include <algorithm>
#include <cstdio>
#include <fstream>

#include "front_fixture.h"
#include "front/controls_overlay.h"
#include "fps/player_input.h"
#include "platform/ad_overlay.h"
#include "platform/engine/ui.h"
#include "platform/offscreen_indicator.h"

namespace {

using namespace front_test;

class Level : public ::testing::Test {
protected:
    void SetUp() override {
        window = open_window(assets_dir());
        ASSERT_TRUE(window);
        session = start_game(*window, "RuinsGame");
        ASSERT_TRUE(session);
    }
    void TearDown() override {
        session.reset();  // before the window whose voice it speaks through
        window.reset();
    }
    eng::Engine& engine() { return session->engine(); }
    bool active(const char* path) {
        eng::Object* o = engine().find_including_inactive(path);
        return o && o->active_in_hierarchy();
    }
    // How many pixels of the lower world half differ clearly between two pictures.
    static int changed(const front::Capture& a, const front::Capture& b) {
        int n = 0;
        for (int y = a.height / 2; y < a.height; y += 2)
            for (int x = 0; x < a.width; x += 2)
                if (!near(pixel(a, x, y), pixel(b, x, y), 12)) ++n;
        return n;
    }

    std::unique_ptr<front::Frontend> window;
    std::unique_ptr<app::Session> session;
};

TEST_F(Level, TheFirstPictureShowsTheWorldTheObjectiveAndThePauseButton) {
    front::Capture c;
    run(*window, engine(), 5, &c);
    std::string error;
    EXPECT_TRUE(front::save_png(c, std::string(SHOOTER_BINARY_DIR) + "/front_level.png", error)) << error;
    // Not blank: many different colours.
    std::set<int> colours;
    for (int y = 0; y < c.height; y += 7)
        for (int x = 0; x < c.width; x += 7) {
            const Rgb p = pixel(c, x, y);
            colours.insert((p.r / 16) << 8 | (p.g / 16) << 4 | (p.b / 16));
        }
    EXPECT_GT(colours.size(), 40u);
    const front::Canvas canvas = window->canvas();
    EXPECT_TRUE(near(pixel_in(c, canvas, 1800, 1000), theme_plate)) << "the pause button, in the theme's plate";
    EXPECT_TRUE(near(pixel_in(c, canvas, 130, 958), {217, 31, 26})) << "the full health bar";
    EXPECT_TRUE(active("Canvas/Objective"));
    EXPECT_TRUE(near(pixel_in(c, canvas, 820, 300), theme_plate)) << "the objective's start button";
    EXPECT_GE(window->draw_calls(), 3);
    // Batches, not objects: the sky, then per pass (the sun's shadow map and the view) one call per kind
    // of primitive and picture and one per model and level of detail, however many share them.
    EXPECT_LE(window->draw_calls(), 40) << "the world is drawn in a few batches";
}

TEST_F(Level, ThePauseButtonClickedThroughSdlOpensThePausePanelAndBackResumes) {
    run(*window, engine(), 3);
    click(*window, engine(), {1835, 995});
    EXPECT_TRUE(active("Canvas/Pause"));
    EXPECT_EQ(engine().time_scale(), 0);
    front::Capture c;
    run(*window, engine(), 2, &c);
    std::string error;
    EXPECT_TRUE(front::save_png(c, std::string(SHOOTER_BINARY_DIR) + "/front_pause.png", error)) << error;
    const front::Canvas canvas = window->canvas();
    EXPECT_TRUE(near(pixel_in(c, canvas, 800, 300), theme_plate)) << "the pause panel's resume button";
    // While the test advertisement of the pause is up, the resume button does not take the finger.
    push_key(SDLK_ESCAPE, true);
    push_key(SDLK_ESCAPE, false);
    run(*window, engine(), 1);
    EXPECT_FALSE(active("Canvas/Pause"));
    EXPECT_EQ(engine().time_scale(), 1);
}

TEST_F(Level, TheFullScreenAdvertisementCoversTheIndicatorArrows) {
    // An enemy mark straight behind the player: its arrow points down from the bottom edge.
    eng::Object* player = engine().find("FPS Player");
    auto* indicator = engine().system<kits::OffscreenIndicator>();
    ASSERT_TRUE(player && indicator);
    eng::Object* behind = engine().create_object("Behind");
    behind->set_position(player->position() - player->forward() * 10.0f);
    indicator->add_target(*behind, 0);
    auto arrow_pixels = [](const front::Capture& c) {
        int n = 0;
        for (int y = 0; y < c.height; y += 2)
            for (int x = 0; x < c.width; x += 2)
                if (near(pixel(c, x, y), {255, 70, 55}, 25)) ++n;
        return n;
    };
    front::Capture before, covered;
    run(*window, engine(), 120, &before);  // two seconds: the ad networks have loaded
    EXPECT_GT(arrow_pixels(before), 20) << "the arrow is drawn";
    click(*window, engine(), {1835, 995});  // pause: its advertisement comes up
    for (int i = 0; i < 60 && !kits::ad_overlay_showing(engine()); ++i) run(*window, engine(), 1);
    ASSERT_TRUE(kits::ad_overlay_showing(engine()));
    run(*window, engine(), 1, &covered);
    EXPECT_EQ(arrow_pixels(covered), 0) << "no arrow over the advertisement";
}

TEST_F(Level, LosingFocusPausesAndComingBackDoesNotResume) {
    run(*window, engine(), 3);
    push_window_event(*window, SDL_WINDOWEVENT_FOCUS_GAINED);
    push_window_event(*window, SDL_WINDOWEVENT_FOCUS_LOST);
    run(*window, engine(), 1);
    EXPECT_TRUE(active("Canvas/Pause"));
    push_window_event(*window, SDL_WINDOWEVENT_FOCUS_GAINED);
    push_window_event(*window, SDL_WINDOWEVENT_FOCUS_LOST);  // losing it again keeps the pause, not toggles it
    run(*window, engine(), 3);
    EXPECT_TRUE(active("Canvas/Pause"));
    EXPECT_EQ(engine().time_scale(), 0);
}

TEST_F(Level, TheWorldChangesWhileThePlayerWalks) {
    click(*window, engine(), {960, 340});  // the objective's start button
    EXPECT_FALSE(active("Canvas/Objective"));
    eng::Object* player = engine().find("FPS Player");
    ASSERT_TRUE(player);
    front::Capture before, after;
    run(*window, engine(), 1, &before);
    const eng::Vec3 start = player->position();
    push_key(SDLK_w, true);
    run(*window, engine(), 45, &after);
    push_key(SDLK_w, false);
    run(*window, engine(), 1);
    EXPECT_GT(eng::distance(player->position(), start), 0.5f);
    EXPECT_GT(changed(before, after), 2000);
}

TEST_F(Level, TheLevelStartSpeaksTheObjectiveAndPlaysTheMusicOnce) {
    // The sound card runs on its own clock: give it real time to take the samples.
    const Uint32 until = SDL_GetTicks() + 4000;
    while (SDL_GetTicks() < until) {
        run(*window, engine(), 1);
        auto heard = window->mixer().heard();
        if (heard["speech"] > 4800 && heard["music_ingame"] > 4800) break;
        SDL_Delay(10);
    }
    EXPECT_EQ(window->mixer().music(), std::vector<std::string>{"music_ingame"}) << "one music loop, not two";
    const auto said = window->voice().said();
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.front(), "Take out the two guards at the outpost gate");
    auto heard = window->mixer().heard();
    EXPECT_GT(heard["speech"], 4800) << "a tenth of a second of speech or more";
    EXPECT_GT(heard["music_ingame"], 4800);
    // With the disk output the samples land in its file.
    if (const char* file = std::getenv("SDL_DISKAUDIOFILE"); file && std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "") == "disk") {
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(bytes.find_first_not_of('\0'), std::string::npos);
    }
}

TEST_F(Level, ThreeFingersAtOnceWalkLookAndHoldFireUntilLifted) {
    click(*window, engine(), {960, 340});  // the objective's start button
    eng::Object* player = engine().find("FPS Player");
    auto* input = engine().find_component<fps::PlayerInput>();
    ASSERT_TRUE(player && input);
    auto finger = [&](Uint32 type, SDL_FingerID id, eng::Vec2 canvas_point) {
        const eng::Vec2 at = window->canvas().to_window(canvas_point);
        SDL_Event e{};
        e.tfinger.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = at.x / window->canvas().window_width;
        e.tfinger.y = at.y / window->canvas().window_height;
        e.tfinger.pressure = 1;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    };
    const eng::Vec3 start = player->position();
    const float yaw = player->euler_angles().y;
    finger(SDL_FINGERDOWN, 1, {260, 260});   // the joystick's centre
    finger(SDL_FINGERDOWN, 2, {1300, 700});  // the look pad
    finger(SDL_FINGERDOWN, 3, {1710, 270});  // Fire
    run(*window, engine(), 1);
    EXPECT_TRUE(input->fire_hold()) << "Fire acts on the press, while the finger is down";
    for (int i = 1; i <= 30; ++i) {
        finger(SDL_FINGERMOTION, 1, {260, 260 + std::min(i, 10) * 15.0f});  // pushed forward, then held
        finger(SDL_FINGERMOTION, 2, {1300 + i * 8.0f, 700});
        run(*window, engine(), 1);
        EXPECT_TRUE(input->fire_hold());
    }
    EXPECT_GT(eng::distance(player->position(), start), 0.5f) << "walked";
    EXPECT_GT(std::abs(std::remainder(player->euler_angles().y - yaw, 360.0f)), 3.0f) << "turned";
    finger(SDL_FINGERUP, 3, {1710, 270});
    run(*window, engine(), 1);
    EXPECT_FALSE(input->fire_hold()) << "lifting the finger releases Fire";
    finger(SDL_FINGERUP, 1, {260, 410});
    finger(SDL_FINGERUP, 2, {1540, 700});
    run(*window, engine(), 1);
}

// A finger put on the joystick as the level opens and then held still (no motion events) walks the
// player through the level's first seconds: closing the objective, the guards' alarm and their first
// shots do not drop it.
TEST_F(Level, AFingerHeldStillOnTheJoystickWalksThroughTheLevelsFirstSeconds) {
    eng::Object* player = engine().find("FPS Player");
    ASSERT_TRUE(player);
    const eng::Vec2 at = window->canvas().to_window({400, 260});  // the stick pushed to the right
    SDL_Event e{};
    e.tfinger.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 1;
    e.tfinger.x = at.x / window->canvas().window_width;
    e.tfinger.y = at.y / window->canvas().window_height;
    e.tfinger.pressure = 1;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    run(*window, engine(), 1);
    click(*window, engine(), {960, 340});  // the objective's start button
    eng::Vec3 last = player->position();
    for (int second = 1; second <= 5; ++second) {
        for (int i = 0; i < 10; ++i) window->frame(engine(), 0.1f);
        EXPECT_GT(eng::distance(player->position(), last), 1.5f) << "second " << second << " of the hold";
        last = player->position();
    }
    e.tfinger.type = SDL_FINGERUP;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    run(*window, engine(), 1);
}

TEST_F(Level, AButtonsKeyPressesReleasesAndClicksItAsAFingerWould) {
    auto* input = engine().find_component<fps::PlayerInput>();
    ASSERT_TRUE(input);
    run(*window, engine(), 2);
    push_key(SDLK_f, true);
    run(*window, engine(), 2);
    EXPECT_TRUE(input->fire_hold());
    push_key(SDLK_f, false);
    run(*window, engine(), 1);
    EXPECT_FALSE(input->fire_hold());
    // A tap quicker than a frame (down and up among one frame's events) still fires once.
    auto* pistol = engine().find_including_inactive("Rig/FPS Weapons/Pistol");
    ASSERT_TRUE(pistol);
    auto* gun = pistol->get_component<fps::WeaponSlot>();
    run(*window, engine(), 30);  // past the pistol's fire rate
    const int before = gun->values().magazine;
    push_key(SDLK_f, true);
    push_key(SDLK_f, false);
    run(*window, engine(), 2);
    EXPECT_EQ(gun->values().magazine, before - 1);
    EXPECT_FALSE(input->fire_hold());
    // The pause button's key clicks it: a tap pauses, another resumes once the pause's advertisement is gone.
    push_key(SDLK_p, true);
    push_key(SDLK_p, false);
    run(*window, engine(), 2);  // the tap is held through one frame, then lifts and clicks
    EXPECT_TRUE(active("Canvas/Pause"));
    EXPECT_EQ(engine().time_scale(), 0);
}

TEST_F(Level, HoldingFireIsHeard) {
    click(*window, engine(), {960, 340});  // the objective's start button
    // The Fire button held down as a finger holds it (its press binding; the window's mouse reaches the
    // touch pad on that half of the screen first).
    eng::Object* fire = engine().find("Canvas/HUD/Fire");
    ASSERT_TRUE(fire);
    auto* button = fire->get_component<eng::Button>();
    ASSERT_TRUE(button);
    button->press();
    const Uint32 until = SDL_GetTicks() + 4000;
    while (SDL_GetTicks() < until && window->mixer().heard()["shot_pistol"] < 4800) {
        run(*window, engine(), 1);
        SDL_Delay(10);
    }
    button->release();
    run(*window, engine(), 1);
    EXPECT_GT(window->mixer().heard()["shot_pistol"], 4800) << "the pistol's shot, a tenth of a second of it or more";
}

TEST_F(Level, TheControlsOverlayComesUpOverTheFirstLevelAndAKeyPutsItAwayWithoutActing) {
    // A new player: the overlay has never been shown.
    session.reset();
    session = start_game(*window, "RuinsGame");
    engine().prefs().delete_key("ControlsShown");
    auto* input = engine().find_component<fps::PlayerInput>();
    ASSERT_TRUE(input);
    run(*window, engine(), 2);
    EXPECT_TRUE(window->controls().visible());
    EXPECT_EQ(engine().prefs().get_int("ControlsShown"), 1);
    const auto rows = front::ControlsOverlay::rows(engine());
    for (const char* control : {"Fire", "Jump", "Zoom", "Reload", "Switch gun", "Grenade", "Pick up, Ride, Get off"})
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const auto& r) { return r.second == control; })) << control;
    push_key(SDLK_f, true);  // puts it away, and does not fire
    run(*window, engine(), 1);
    EXPECT_FALSE(window->controls().visible());
    EXPECT_FALSE(input->fire_hold());
    push_key(SDLK_f, false);
    run(*window, engine(), 1);
    push_key(SDLK_h, true);  // H brings it back, H again puts it away
    push_key(SDLK_h, false);
    run(*window, engine(), 1);
    EXPECT_TRUE(window->controls().visible());
    push_key(SDLK_h, true);
    push_key(SDLK_h, false);
    run(*window, engine(), 1);
    EXPECT_FALSE(window->controls().visible());
    // A later level start does not bring it up again.
    ASSERT_TRUE(engine().load_scene("RuinsGame"));
    run(*window, engine(), 3);
    EXPECT_FALSE(window->controls().visible());
}


TEST_F(Level, EnterStartsTheLevelAndResumesItFromThePause) {
    auto tap = [&](SDL_Keycode key) {
        push_key(key, true);
        push_key(key, false);
        run(*window, engine(), 3);
    };
    run(*window, engine(), 120);  // two seconds: the ad networks have loaded
    tap(SDLK_RETURN);  // the briefing's Start
    EXPECT_FALSE(active("Canvas/Objective"));
    tap(SDLK_p);
    EXPECT_TRUE(active("Canvas/Pause"));
    for (int i = 0; i < 60 && !kits::ad_overlay_showing(engine()); ++i) run(*window, engine(), 1);
    EXPECT_TRUE(kits::ad_overlay_showing(engine())) << "the pause's advertisement";
    for (int i = 0; i < 600 && kits::ad_overlay_showing(engine()); ++i) run(*window, engine(), 1);
    ASSERT_FALSE(kits::ad_overlay_showing(engine()));
    tap(SDLK_RETURN);  // the pause panel's Resume
    EXPECT_FALSE(active("Canvas/Pause"));
    EXPECT_EQ(engine().time_scale(), 1);
}

}  // namespace
