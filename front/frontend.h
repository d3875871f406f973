#pragma once
// The desktop front end: an SDL2 window with an OpenGL 3.3 core context (through libepoxy, vsync on),
// drawing the engine's world and interface, playing its sound and speech, and feeding it a phone's
// input. The owner runs one frame() per displayed frame on the engine's real-time clock.
//
//   F12       saves a PNG named by date and time in the screenshot folder
//   F1, H     show and hide the controls overlay (see controls_overlay.h)
//   F2, `     show and hide the scene editor (front/scene_editor.h)
//   focus     losing the window's focus (in the browser, the page being hidden) lifts every finger and
//             key and runs the pause hook
//   closing   frame() returns false; the owner ends the session (saved progress is already committed)
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "front/canvas.h"
#include "front/scene_editor.h"
#include "front/mixer.h"
#ifdef __EMSCRIPTEN__
#include "front/browser/browser_speech.h"
#else
#include "front/speech.h"
#endif
#include "platform/engine/engine.h"

struct SDL_Window;

namespace front {

struct FrontOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    std::string assets_dir;
    std::string font_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string screenshot_dir;  // where F12 saves; empty: the working folder
    // Addresses the game opens (Device::open_url, which lets only http and https through) go to the
    // desktop's browser; tests and tools turn this off.
    bool open_urls = true;
    // Problems worth telling the player that do not stop the game (missing pictures, clips, font).
    std::function<void(const std::string&)> warn;
    // The scene editor's scene check and game views; its scenes folder is assets_dir/scenes unless given.
    SceneEditorOptions scene_editor;
};

struct FrontHooks {
    std::function<void()> back;   // Escape: the phone's back button
    std::function<void()> pause;  // the window lost its focus or was hidden
};

// A drawn frame's pixels, RGBA, rows from the top.
struct Capture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    // The pixel at window coordinates (origin top left).
    const unsigned char* at(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

bool save_png(const Capture& c, const std::string& path, std::string& error);

class Renderer;
class Pictures;
class PointerInput;
class ControlsOverlay;

class Frontend {
public:
    // Opens the window, the context, the renderer and the sound. Without a display, or with an OpenGL below
    // 3.3, returns nullptr with error saying so (and naming --headless).
    static std::unique_ptr<Frontend> open(const FrontOptions& options, std::string& error);
    ~Frontend();
    Frontend(const Frontend&) = delete;
    Frontend& operator=(const Frontend&) = delete;

    // Makes engine speak through the desktop voice and report the reference canvas as its screen. Call
    // before the engine's first scene starts.
    void install(eng::Engine& engine);
    void set_hooks(FrontHooks hooks) { hooks_ = std::move(hooks); }
    void set_screenshot_dir(std::string dir) { options_.screenshot_dir = std::move(dir); }

    // One frame of seconds (measured real time since the last frame when negative, at most 0.1 s):
    // events, input, the engine's frame, sound, drawing, presenting. With capture set, the drawn picture
    // is read back into it. Returns false once the window was closed or the game asked to quit.
    bool frame(eng::Engine& engine, float seconds = -1, Capture* capture = nullptr);

    // Draw calls of the last frame's world, and of its interface.
    int draw_calls() const { return draw_calls_; }
    int ui_draw_calls() const { return ui_draw_calls_; }
    std::size_t instances() const { return instances_; }
    std::size_t triangles() const { return triangles_; }  // drawn in the view of the last frame's world
    Canvas canvas() const { return canvas_; }
    SDL_Window* window() const { return window_; }
    Mixer& mixer() { return *mixer_; }
    ControlsOverlay& controls() { return *controls_; }
#ifdef __EMSCRIPTEN__
    using Voice = BrowserVoice;
#else
    using Voice = EspeakVoice;
#endif
    Voice& voice() { return *voice_; }
    const std::vector<std::string>& warnings() const { return warnings_; }
    // The context's version and renderer, as the driver names them.
    const std::string& gl_description() const { return gl_description_; }
    SceneEditor& scene_editor() { return *scene_editor_; }

private:
    Frontend() = default;
    void warn(const std::string& message);
    void draw(eng::Engine& engine);

    FrontOptions options_;
    FrontHooks hooks_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool imgui_ready_ = false;
    void* font_ = nullptr;
    void* small_font_ = nullptr;  // the scene editor's
    std::unique_ptr<SceneEditor> scene_editor_;
    FrameStats stats_;  // of the frame before, for the scene editor
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Pictures> pictures_;
    std::unique_ptr<PointerInput> input_;
    std::unique_ptr<ControlsOverlay> controls_;
    std::unique_ptr<Mixer> mixer_;
    std::unique_ptr<Voice> voice_;
    Canvas canvas_;
    std::uint64_t last_counter_ = 0;
    int vibrations_seen_ = 0;
    std::size_t urls_seen_ = 0;
    double shake_until_ = 0;
    int draw_calls_ = 0;
    int ui_draw_calls_ = 0;
    std::size_t instances_ = 0;
    std::size_t triangles_ = 0;
    bool screenshot_requested_ = false;
    bool focused_ = false;
    bool ad_up_ = false;
    bool controls_up_ = false;  // the controls overlay, as last told on the standard error
    std::vector<std::string> warnings_;
    std::string gl_description_;
};

}  // namespace front
