#pragma once
// A desktop window for the front end's tests (they run under Xvfb with Mesa's software OpenGL, the
// sound into SDL's disk or dummy output): opening it on the shipped game or on a fixture folder,
// stepping frames of a fixed length, and sending SDL input.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/content.h"
#include "app/desktop.h"
#include "app/session.h"
#include "front/frontend.h"

namespace front_test {

inline std::string fixture_dir() { return std::string(SHOOTER_SOURCE_DIR) + "/tests/front/fixtures"; }
inline std::string assets_dir() { return std::string(SHOOTER_SOURCE_DIR) + "/assets"; }

inline std::unique_ptr<front::Frontend> open_window(const std::string& assets, std::string font = "") {
    front::FrontOptions o;
    o.assets_dir = assets;
    o.vsync = false;
    o.open_urls = false;
    o.warn = [](const std::string&) {};
    if (!font.empty()) o.font_path = std::move(font);
    std::string error;
    auto f = front::Frontend::open(o, error);
    EXPECT_TRUE(f) << error;
    return f;
}

// The shipped game started on a scene as the game executable starts it: speaking through the window's
// voice, Escape and focus loss wired as on the desktop.
inline std::unique_ptr<app::Session> start_game(front::Frontend& window, const std::string& scene) {
    app::Options options;
    options.scene = scene;
    options.prefs_path = ":memory:";
    std::string error;
    auto s = app::Session::start(options, error, [&](eng::Engine& e) { window.install(e); });
    EXPECT_TRUE(s) << error;
    if (s) {
        window.set_hooks(app::desktop_hooks(s->engine()));
        // A player who has seen the controls overlay: it does not come up over the first level.
        s->engine().prefs().set_int("ControlsShown", 1);
    }
    return s;
}

inline void run(front::Frontend& window, eng::Engine& engine, int frames, front::Capture* last = nullptr) {
    for (int i = 0; i < frames; ++i) window.frame(engine, 1.0f / 60, i + 1 == frames ? last : nullptr);
}

inline void push_mouse(Uint32 type, eng::Vec2 window_point) {
    SDL_Event e{};
    if (type == SDL_MOUSEMOTION) {
        e.motion.type = type;
        e.motion.which = 0;
        e.motion.x = static_cast<Sint32>(window_point.x);
        e.motion.y = static_cast<Sint32>(window_point.y);
    } else {
        e.button.type = type;
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<Sint32>(window_point.x);
        e.button.y = static_cast<Sint32>(window_point.y);
    }
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// A left click at a point of the reference canvas, sent through SDL's event queue.
inline void click(front::Frontend& window, eng::Engine& engine, eng::Vec2 canvas_point) {
    const eng::Vec2 at = window.canvas().to_window(canvas_point);
    push_mouse(SDL_MOUSEMOTION, at);
    push_mouse(SDL_MOUSEBUTTONDOWN, at);
    run(window, engine, 1);
    push_mouse(SDL_MOUSEBUTTONUP, at);
    run(window, engine, 1);
}

inline void push_key(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

inline void push_window_event(front::Frontend& window, Uint8 what) {
    SDL_Event e{};
    e.window.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = SDL_GetWindowID(window.window());
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

struct Rgb {
    int r, g, b;
};

inline Rgb pixel(const front::Capture& c, int x, int y) {
    const unsigned char* p = c.at(x, y);
    return {p[0], p[1], p[2]};
}

// The pixel at the centre of a canvas rect.
inline Rgb pixel_in(const front::Capture& c, const front::Canvas& canvas, float x, float y) {
    const eng::Vec2 at = canvas.to_window({x, y});
    return pixel(c, static_cast<int>(at.x), static_cast<int>(at.y));
}

// The theme's button plate in its own colour, as a button without an image of its own is drawn: the
// plate's tint times the plate picture's light grey (about 0.85 halfway down).
inline constexpr Rgb theme_plate{113, 108, 71};

inline bool near(Rgb a, Rgb b, int tolerance = 40) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

}  // namespace front_test
