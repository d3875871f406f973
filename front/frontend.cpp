#include "front/frontend.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <stb/stb_image_write.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "front/controls_overlay.h"
#include "front/gl.h"
#include "front/hud.h"
#include "front/pictures.h"
#include "front/pointer.h"
#include "front/renderer.h"
#include "front/ui_view.h"
#include "front/world_view.h"
#include "platform/ad_overlay.h"
#include "platform/engine/look.h"
#include "platform/engine/whole_file.h"

namespace front {

bool save_png(const Capture& c, const std::string& path, std::string& error) {
    if (c.width <= 0 || c.height <= 0 || c.rgba.size() != static_cast<std::size_t>(c.width) * c.height * 4) {
        error = "no picture to save";
        return false;
    }
    // Encoded in memory and written whole: stb_image_write does not check its own writes, and the
    // path may be a pipe or a device.
    std::string png;
    auto append = [](void* out, void* data, int size) { static_cast<std::string*>(out)->append(static_cast<const char*>(data), size); };
    if (!stbi_write_png_to_func(append, &png, c.width, c.height, 4, c.rgba.data(), c.width * 4)) {
        error = "cannot encode the picture";
        return false;
    }
    if (!eng::write_whole_file(path, png, error)) {
        error = path + " " + error;
        return false;
    }
    return true;
}

namespace {

Capture read_back(int width, int height) {
    Capture c;
    c.width = width;
    c.height = height;
    c.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    // Rows come without padding, which the row arithmetic below and save_png's stride of width * 4
    // rely on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The finished picture is still in the back buffer, so this has to run before the swap, after
    // which that buffer's contents are undefined.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, c.rgba.data());
    // OpenGL's rows run bottom up.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<unsigned char> swap(row);
    // Swaps each row with its mirror: at height 720, row 0 with 719 and finally 359 with 360. An
    // odd height leaves the middle row where it is.
    for (int y = 0; y < height / 2; ++y) {
        unsigned char* a = &c.rgba[static_cast<std::size_t>(y) * row];
        unsigned char* b = &c.rgba[static_cast<std::size_t>(height - 1 - y) * row];
        std::copy(a, a + row, swap.data());
        std::copy(b, b + row, a);
        std::copy(swap.begin(), swap.end(), b);
    }
    for (std::size_t i = 3; i < c.rgba.size(); i += 4) c.rgba[i] = 255;  // the window has no see-through pixels
    return c;
}

// Without any display SDL falls back to its offscreen driver, and the game would play unseen and never
// stop: only the drivers that show a window are tried, unless SDL_VIDEODRIVER asks for one. Wayland is
// tried only where a session may have one (its library complains aloud elsewhere).
void use_display_drivers_only() {
#ifndef __EMSCRIPTEN__  // the page's canvas is the browser build's one display
    if (std::getenv("SDL_VIDEODRIVER")) return;
    const bool wayland = std::getenv("WAYLAND_DISPLAY") || std::getenv("XDG_RUNTIME_DIR");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland ? "x11,wayland,KMSDRM" : "x11,KMSDRM");
#endif
}

// Xlib ends the process when the X server goes away, through exit(), whose handlers then wait on the
// dead connection (SDL's own spins at full speed). The game ends at once instead, with one line; the
// saved progress is on disk already, as every write is.
extern "C" int display_gone(void*) {
    static const char line[] = "game: the display went away; the game ends\n";
    [[maybe_unused]] const auto written = ::write(2, line, sizeof line - 1);
    ::_exit(1);
}

void end_when_the_display_goes() {
    if (std::string_view(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "") != "x11") return;
    // SDL loads Xlib itself; its handler is set through the library already loaded.
    using Handler = int (*)(void*);
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return;
    if (auto set = reinterpret_cast<Handler (*)(Handler)>(dlsym(xlib, "XSetIOErrorHandler"))) set(&display_gone);
    dlclose(xlib);
}

// ALSA's library prints its own errors to standard error while SDL probes the sound devices (a machine
// without a sound card gets a screenful); the game says in one line when there is no sound output. Its
// handler is set through the library SDL loads, which stays loaded with it.
extern "C" void alsa_says(const char*, int, const char*, int, const char*, ...) {}

void quiet_alsa() {
#ifndef __EMSCRIPTEN__  // the browser build has no libraries to load (dlopen would end the page)
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&alsa_says);
#endif
}

// Local time to the second plus the milliseconds, so two pictures taken within the same second
// normally get different names.
std::string timestamp_name() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[64];
    std::strftime(text, sizeof text, "screenshot-%Y%m%d-%H%M%S", &tm);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return std::string(text) + "-" + std::to_string(ms) + ".png";
}

}  // namespace

std::unique_ptr<Frontend> Frontend::open(const FrontOptions& options, std::string& error) {
    auto f = std::unique_ptr<Frontend>(new Frontend());
    f->options_ = options;
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers are fingers, not a second mouse
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        use_display_drivers_only();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) < 0) {
            error = std::string("cannot open a window: ") + SDL_GetError() +
                    " (no display? run with --headless to play without a window)";
            return nullptr;
        }
        std::atexit(SDL_Quit);
    }
#ifdef __EMSCRIPTEN__
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);  // WebGL 2
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    f->window_ = SDL_CreateWindow("Mission Shooter", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, options.width), std::max(1, options.height), flags);
    if (!f->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError() +
                " (no display? run with --headless to play without a window)";
        return nullptr;
    }
    end_when_the_display_goes();
    f->context_ = SDL_GL_CreateContext(f->window_);
    if (!f->context_) {
        error = std::string("this display offers no OpenGL 3.3 core context (") + SDL_GetError() +
                "); the game needs OpenGL 3.3, or run with --headless";
        return nullptr;
    }
#ifndef __EMSCRIPTEN__
    if (const int version = epoxy_gl_version(); version < 33) {
        error = "this display offers OpenGL " + std::to_string(version / 10) + "." + std::to_string(version % 10) +
                "; the game needs OpenGL 3.3, or run with --headless";
        return nullptr;
    }
#endif
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    f->gl_description_ = std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
                         reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    f->renderer_ = make_gl_renderer(error, [raw = f.get()](const std::string& m) { raw->warn(m); });
    if (!f->renderer_) return nullptr;

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    f->imgui_ready_ = ImGui_ImplSDL2_InitForOpenGL(f->window_, f->context_) && ImGui_ImplOpenGL3_Init(gl_is_es() ? "#version 300 es" : "#version 330 core");
    if (!f->imgui_ready_) {
        error = "cannot start the interface drawing on this OpenGL";
        return nullptr;
    }
    std::string font_error;
    f->font_ = load_font(options.font_path, 48, font_error);
    if (!font_error.empty()) f->warn(font_error);
    std::string small_font_error;  // said once above
    f->small_font_ = load_font(options.font_path, 16, small_font_error);
    SceneEditorOptions scene_editor = options.scene_editor;
    if (scene_editor.scenes_dir.empty()) scene_editor.scenes_dir = options.assets_dir + "/scenes";
    f->scene_editor_ = std::make_unique<SceneEditor>(std::move(scene_editor));

    auto warn = [raw = f.get()](const std::string& m) { raw->warn(m); };
    f->pictures_ = std::make_unique<Pictures>(options.assets_dir + "/pictures", warn);
    f->mixer_ = std::make_unique<Mixer>(options.assets_dir + "/clips", warn);
    quiet_alsa();
    if (std::string audio_error; !f->mixer_->open(audio_error)) f->warn(audio_error);
#ifdef __EMSCRIPTEN__
    f->voice_ = std::make_unique<BrowserVoice>();
#else
    f->voice_ = std::make_unique<EspeakVoice>(*f->mixer_, warn);
#endif
    f->controls_ = std::make_unique<ControlsOverlay>();
    f->input_ = std::make_unique<PointerInput>([raw = f.get()] {
        if (raw->hooks_.back) raw->hooks_.back();
    });
    int w = 0, h = 0;
    SDL_GetWindowSize(f->window_, &w, &h);
    f->canvas_ = {static_cast<float>(w), static_cast<float>(h)};
    f->last_counter_ = SDL_GetPerformanceCounter();
    f->focused_ = (SDL_GetWindowFlags(f->window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
    return f;
}

Frontend::~Frontend() {
    voice_.reset();  // its thread feeds the mixer
    mixer_.reset();
    // The backends free OpenGL objects, so they shut down while the context exists, and before
    // ImGui's own context goes.
    if (imgui_ready_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    // open() may have failed before creating ImGui's context, in which case there is none to
    // destroy.
    if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
    pictures_.reset();
    renderer_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    // SDL's video stays up until the process ends: opening the X display again right after closing it
    // can fail on a busy server, and a later window (tests, tools) needs it again.
}

void Frontend::warn(const std::string& message) {
    warnings_.push_back(message);
    if (options_.warn) options_.warn(message);
    else std::cerr << "warning: " << message << '\n';
}

void Frontend::install(eng::Engine& engine) {
#ifdef __EMSCRIPTEN__
    engine.add_system(std::make_unique<BrowserSpeech>(*voice_));
#else
    engine.add_system(std::make_unique<DesktopSpeech>(*voice_, *mixer_));
#endif
    engine.input().set_screen_size({reference_width, reference_height});
    vibrations_seen_ = engine.device().vibrations();
    urls_seen_ = engine.device().opened_urls().size();
}

bool Frontend::frame(eng::Engine& engine, float seconds, Capture* capture) {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const double measured = static_cast<double>(now - last_counter_) / static_cast<double>(SDL_GetPerformanceFrequency());
    last_counter_ = now;
    if (seconds < 0) seconds = static_cast<float>(std::min(measured, 0.1));

    bool open = true;
    // While the scene editor is shown Dear ImGui hears every event, and the scene editor takes those meant for it.
    auto scene_editor_takes = [&](const SDL_Event& event) {
        ImGui_ImplSDL2_ProcessEvent(&event);
        const ImGuiIO& io = ImGui::GetIO();
        return scene_editor_->handle(engine, event, io.WantCaptureMouse, io.WantCaptureKeyboard);
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) open = false;
        else if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                focused_ = true;
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && focused_) {
                // Only a window that had the focus can lose it: X servers without a window manager report
                // a loss to a window that never had it.
                focused_ = false;
                input_->release_all(engine);
                if (hooks_.pause) hooks_.pause();
#ifdef __EMSCRIPTEN__
            } else if (e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                // A page put in the background (another tab, the phone's home screen) pauses as a lost focus
                // does. (A desktop window's hiding comes with its focus lost.)
                input_->release_all(engine);
                if (hooks_.pause) hooks_.pause();
#endif
            } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                canvas_ = {static_cast<float>(std::max(1, e.window.data1)), static_cast<float>(std::max(1, e.window.data2))};
            }
        } else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F12 && !e.key.repeat) {
            screenshot_requested_ = true;
        } else if (e.type == SDL_KEYDOWN && (e.key.keysym.sym == SDLK_F2 || e.key.keysym.sym == SDLK_BACKQUOTE)) {
            if (!e.key.repeat) scene_editor_->set_shown(!scene_editor_->shown());
        } else if (e.type == SDL_KEYUP && (e.key.keysym.sym == SDLK_F2 || e.key.keysym.sym == SDLK_BACKQUOTE)) {
            // the scene editor's key, not the game's
        } else if (scene_editor_->shown() && scene_editor_takes(e)) {
            // typed into or clicked on its windows, or a pick
        } else if (const bool was_up = controls_->visible(); controls_->handle(e)) {
            // The overlay coming up lifts what was held, so nothing fires behind it.
            if (!was_up && controls_->visible()) input_->release_all(engine);
        } else {
            input_->handle(engine, e, canvas_);
        }
    }
    input_->publish(engine, seconds);
    if (!scene_editor_->shown()) {
        engine.advance(seconds);
    } else {
        // Measured only while the scene editor shows it.
        const std::uint64_t before = SDL_GetPerformanceCounter();
        if (!scene_editor_->holding()) engine.advance(seconds);
        else if (scene_editor_->take_step()) engine.advance(1.0f / 60);
        stats_.engine_seconds = static_cast<double>(SDL_GetPerformanceCounter() - before) /
                                static_cast<double>(SDL_GetPerformanceFrequency());
        stats_.frame_seconds = measured;
        stats_.voices = mixer_->voices();
        scene_editor_->add_lines(engine);
    }
    // Told on the standard error, as the screenshots are: window tests wait for these lines.
    if (const bool ad = kits::ad_overlay_showing(engine); ad != ad_up_) {
        ad_up_ = ad;
        std::cerr << (ad ? "front: full-screen advertisement up\n" : "front: full-screen advertisement closed\n");
    }
    const bool overlay_was_up = controls_->visible();
    controls_->update(engine);
    if (!overlay_was_up && controls_->visible()) input_->release_all(engine);
    if (controls_->visible() != controls_up_) {
        controls_up_ = controls_->visible();
        std::cerr << (controls_up_ ? "front: controls overlay up\n" : "front: controls overlay put away\n");
    }

    if (engine.device().vibrations() != vibrations_seen_) {
        vibrations_seen_ = engine.device().vibrations();
        shake_until_ = engine.clock().real_time + 0.3;
    }
    const auto& urls = engine.device().opened_urls();
    for (; urls_seen_ < urls.size(); ++urls_seen_)
        if (options_.open_urls && SDL_OpenURL(urls[urls_seen_].c_str()) != 0)
            warn("front: cannot open " + urls[urls_seen_] + " in a browser: " + SDL_GetError());
    const eng::Object* eye = eng::view_object(engine);
    mixer_->update(engine, eye ? Listener{eye->position(), eye->right()} : Listener{});

    draw(engine);
    int pw = 0, ph = 0;
    SDL_GL_GetDrawableSize(window_, &pw, &ph);
    if (capture || screenshot_requested_) {
        Capture c = read_back(pw, ph);
        if (screenshot_requested_) {
            screenshot_requested_ = false;
            std::error_code ec;
            if (!options_.screenshot_dir.empty()) std::filesystem::create_directories(options_.screenshot_dir, ec);
            const std::string path = (options_.screenshot_dir.empty() ? std::string(".") : options_.screenshot_dir) + "/" +
                                     timestamp_name();
            std::string error;
            if (save_png(c, path, error)) std::cerr << "front: screenshot saved to " << path << '\n';
            else warn("front: screenshot not saved: " + error);
        }
        if (capture) *capture = std::move(c);
    }
    SDL_GL_SwapWindow(window_);
    return open && !engine.device().quit_requested();
}

void Frontend::draw(eng::Engine& engine) {
    int pw = 0, ph = 0;
    SDL_GL_GetDrawableSize(window_, &pw, &ph);
    ViewShake shake;
    shake.until = shake_until_;
    const WorldFrame world = gather_world(engine, *pictures_, ph > 0 ? static_cast<float>(pw) / static_cast<float>(ph) : 1, shake);
    renderer_->draw(world, pw, ph);
    draw_calls_ = renderer_->draw_calls();
    instances_ = world.instances.size() + world.models.size();
    triangles_ = renderer_->triangles();

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    draw_widgets(engine, *pictures_, canvas_, static_cast<ImFont*>(font_), *ImGui::GetBackgroundDrawList(),
                 [this](const eng::Component& w) { return input_->pressed(w); });
    draw_indicator_arrows(engine, *pictures_, canvas_, *ImGui::GetBackgroundDrawList());
    controls_->draw(engine, canvas_, static_cast<ImFont*>(font_), *ImGui::GetBackgroundDrawList());
    if (scene_editor_->shown()) {
        stats_.draw_calls = draw_calls_;
        stats_.ui_draw_calls = ui_draw_calls_;
        stats_.instances = instances_;
        scene_editor_->draw(engine, world, canvas_.window_width, canvas_.window_height, stats_,
                         static_cast<ImFont*>(small_font_));
    }
    ImGui::Render();
    ImDrawData* ui = ImGui::GetDrawData();
    ui_draw_calls_ = 0;
    for (int i = 0; i < ui->CmdListsCount; ++i) ui_draw_calls_ += ui->CmdLists[i]->CmdBuffer.Size;
    ImGui_ImplOpenGL3_RenderDrawData(ui);
}

}  // namespace front
