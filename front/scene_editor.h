#pragma once
// The in-game scene editor of the desktop window, for the people who make levels. F2 (or the backquote
// key) shows and hides it. Its windows show the frame time and the engine's counters, the scene tree,
// and the chosen object's properties, components and fields, live; a field or property edited there
// changes the running game at once, and "Save scene" writes the edits into the scene's file (checked as
// the content check checks it) so the game loads them again. A click in the view picks the object
// under it. Its debug views draw colliders and trigger volumes, the navigation mesh, the agents' paths,
// the off-screen indicator's targets, and the game's own views (enemies' states and sight, which the
// game side adds). While it is hidden it costs one test per frame and per event, nothing more.
#include <SDL.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "front/debug_views.h"
#include "front/renderer.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_edits.h"

struct ImFont;

namespace front {

// A view the front end cannot draw by itself, offered as one more toggle: whoever knows the game adds
// its lines (eng::debug_lines) and labels every frame it is on.
struct GameView {
    std::string name;
    std::function<void(eng::Engine&, std::vector<WorldLabel>&)> draw;
};

struct SceneEditorOptions {
    std::string scenes_dir;  // the running scene's file is <scenes_dir>/<name>.json
    // The problems the content check finds in a scene file's text (file names it); empty: none. A save
    // with problems writes nothing.
    std::function<std::vector<std::string>(const std::string& file, const std::string& text)> check;
    // Work after a save (a navigation bake made again); returns what to add to the save's message.
    std::function<std::string(const std::string& file)> after_save;
    std::vector<GameView> game_views;
};

// What the front end measured of the frame before, for the scene editor's read-outs.
struct FrameStats {
    double frame_seconds = 0;   // from the start of one frame to the start of the next
    double engine_seconds = 0;  // the engine's own part of it
    int draw_calls = 0;         // the world's
    int ui_draw_calls = 0;      // the interface's
    std::size_t instances = 0;
    std::size_t voices = 0;     // sounding in the mixer
};

class SceneEditor {
public:
    explicit SceneEditor(SceneEditorOptions options);

    bool shown() const { return shown_; }
    void set_shown(bool shown) { shown_ = shown; }
    // While shown: takes the events meant for its windows (the mouse over them, the keyboard while one
    // of its fields is typed in) and, with picking on, a left click in the view. Returns whether it took
    // the event; the game gets the others. wants_mouse and wants_keyboard are Dear ImGui's.
    bool handle(eng::Engine& engine, const SDL_Event& e, bool wants_mouse, bool wants_keyboard);
    // The game's clock is held (the engine's frames are not run) while "Hold the game" is on, but for
    // one frame at each press of "Step". Returns whether a held step is due now (and takes it).
    bool holding() const { return shown_ && hold_; }
    bool take_step();
    // Adds this frame's debug lines to the engine; call after the engine's frame, before the world is
    // gathered for drawing.
    void add_lines(eng::Engine& engine);
    // Its windows and the labels of its views; call inside the Dear ImGui frame, after the world has been
    // drawn from world.
    void draw(eng::Engine& engine, const WorldFrame& world, float window_width, float window_height,
              const FrameStats& stats, ImFont* font);

    // --- what a person does through the windows, also for tests and tools
    eng::Object* selected() const { return selected_.get(); }
    void select(eng::Object* object);
    // The nearest object under a point of the window (its pixels, origin top left) in the view last
    // drawn: a collider a ray from the camera hits, or a look's bounds; nullptr for none.
    eng::Object* pick(eng::Engine& engine, eng::Vec2 window_point) const;
    // Where a point of the world is drawn in the window (its pixels, origin top left) in the view last
    // drawn; nothing for a point behind the camera.
    std::optional<eng::Vec2> to_window(eng::Vec3 world) const;
    // Sets a declared field of a component ("enabled": its switch), or a property of an object ("active",
    // "tag", "layer", "position", "rotation", "scale": local values), as its widget does, and keeps the
    // edit for the next save (not for an object kept across scene loads: it came from an earlier scene,
    // not this scene's file). A value that does not fit is refused with error and changes nothing.
    bool edit_field(eng::Component& component, const std::string& field, const eng::Value& value, std::string& error);
    bool edit_property(eng::Object& object, const std::string& property, const eng::Value& value, std::string& error);
    // The edits not yet saved, of the scene named edits_scene().
    const std::vector<eng::SceneEdit>& edits() const { return edits_; }
    // Writes the running scene's file with the edits to file (empty: the scene's own file) once the
    // content check finds nothing wrong with it; the edits are then saved and forgotten. Returns whether
    // it wrote, with message saying what it did or why not.
    bool save(eng::Engine& engine, const std::string& file, std::string& message);
    std::string scene_file(const eng::Engine& engine) const;

    struct Views {
        bool colliders = false;
        bool nav_mesh = false;
        bool paths = false;
        bool indicator = false;
        std::vector<bool> game;  // one per game view
    };
    Views views;
    bool picking = true;  // a left click in the view picks instead of touching the game

private:
    void keep_edit(const eng::Object& object, eng::SceneEdit edit);
    void forget_edits_of_other_scenes(const eng::Engine& engine);
    void draw_overview(eng::Engine& engine, const FrameStats& stats);
    void draw_tree(eng::Engine& engine);
    void draw_node(eng::Object& object);
    void draw_object(eng::Engine& engine);
    void draw_component(eng::Engine& engine, eng::Component& c, int ordinal);
    void draw_field(eng::Engine& engine, eng::Component& c, const struct eng::FieldInfo& f);
    void draw_labels(const std::vector<WorldLabel>& labels) const;

    SceneEditorOptions options_;
    bool shown_ = false;
    bool hold_ = false;
    bool step_ = false;
    bool pick_held_ = false;  // the press of a pick is down: its release is the scene editor's too
    bool ui_held_ = false;    // so is that of a press on one of its windows
    eng::Ref<eng::Object> selected_;
    bool reveal_ = false;     // open the tree down to the selection (it was just picked)
    std::string filter_;
    std::vector<eng::SceneEdit> edits_;
    std::string edits_scene_;
    std::string save_path_;
    std::string save_path_scene_;  // the scene save_path_ was set for
    std::string message_;
    // The last refusal of each field's widget, by object, component and field.
    std::map<std::tuple<const void*, std::string>, std::string> refusals_;
    std::vector<WorldLabel> labels_;
    std::vector<eng::NavTriangle> nav_triangles_;
    int nav_polygons_ = -1;
    std::string nav_scene_;
    std::array<float, 240> frame_ms_{};
    std::size_t frame_at_ = 0;
    // The view last drawn, for picking and for the labels.
    Mat4 view_, projection_;
    eng::Vec3 eye_;
    float width_ = 1, height_ = 1;
};

}  // namespace front
