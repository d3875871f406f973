/*
 * Shows and edits the running scene through Dear ImGui windows and writes the accepted changes
 * back to its scene file. add_lines gathers debug lines and labels; a later draw stores the camera
 * and window size, shows those labels and builds the windows, and handle claims input and picks
 * with the stored camera. A changed widget goes through edit_field or edit_property, which apply
 * the value to the live object and, once it is accepted, list it in edits_. save applies that list
 * to the text of the scene's file and empties it after the new file is in place. The list belongs
 * to one scene name and is dropped when another scene runs.
 */
#include "front/scene_editor.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/engine/component_type.h"
#include "platform/engine/json.h"
#include "platform/engine/physics.h"

namespace front {

namespace {

// Field values as scene files spell them, read from and written to the running game: objects by path,
// assets by the names they were added under.
class LiveFields final : public eng::FieldContext {
public:
    explicit LiveFields(eng::Engine& engine) : engine_(engine) {}
    // Inactive objects are found too, so a reference may name a panel that is switched off.
    // Anything but a non-empty string is refused here, with the reason left in error.
    eng::Object* resolve_object(const eng::Value& ref, std::string& error) override {
        if (!ref.is_string() || ref.as_string().empty()) {
            error = "give the object's path (\"Canvas/Panel\"), or null for none";
            return nullptr;
        }
        if (eng::Object* o = engine_.find_including_inactive(ref.as_string())) return o;
        error = "no object \"" + ref.as_string() + "\"";
        return nullptr;
    }
    // A value that is not a string and a name that is not found both fall through to the same
    // error, which quotes the value as JSON.
    std::shared_ptr<const void> resolve_asset(std::type_index kind, const eng::Value& ref, std::string& error) override {
        if (ref.is_string())
            if (auto asset = engine_.assets().find(kind, ref.as_string())) return asset;
        error = "no asset of this kind named " + eng::to_json(ref);
        return nullptr;
    }
    // The way back from resolve_asset: a live asset becomes the name it was added under. No asset,
    // or one without a name, becomes an empty Value.
    eng::Value asset_ref(std::type_index kind, const std::shared_ptr<const void>& asset) const override {
        const std::string name = asset ? engine_.assets().name_of(kind, asset.get()) : std::string();
        return name.empty() ? eng::Value() : eng::Value(name);
    }

private:
    // Only borrowed: a LiveFields is made on the stack for one edit or one drawing pass and must
    // not outlive the engine.
    eng::Engine& engine_;
};

// The components of an object's kind before c, so that an edit names "the second Camera".
int ordinal_of(const eng::Component& c) {
    // With Camera, Light, Camera on an object, the first Camera gets 0 and the last gets 1: the
    // Light has another type and c itself is not counted.
    int n = 0;
    for (const auto& other : c.object().components()) {
        if (other.get() == &c) return n;
        if (other->type() == c.type()) ++n;
    }
    return n;
}

// Builds the same array of doubles that a scene file's [x, y, z] parses to, so that dragged
// vectors pass through the checks of edit_property like any other value.
eng::Value numbers(std::initializer_list<float> values) {
    eng::Value::Array a;
    for (float v : values) a.emplace_back(static_cast<double>(v));
    return a;
}

// Both bounds are inclusive. draw_field relies on the upper one to copy the numbers into a fixed
// array of four.
bool all_numbers(const eng::Value& v, std::size_t low, std::size_t high) {
    if (!v.is_array() || v.as_array().size() < low || v.as_array().size() > high) return false;
    for (const eng::Value& x : v.as_array())
        if (!x.is_number()) return false;
    return true;
}

// Works byte by byte. The lambda takes unsigned char because std::tolower is undefined for
// negative values, which a plain char above 127 can have.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

ImU32 im_color(eng::Color c) { return ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, c.a}); }

// The entry of a ray from o along d into the box lo..hi, if it lies ahead.
std::optional<float> ray_box(eng::Vec3 o, eng::Vec3 d, eng::Vec3 lo, eng::Vec3 hi) {
    // The ray is cut down to the stretch that lies within the box's extent on all three axes. It
    // starts at 0.05 rather than 0, so a box wholly nearer than that is missed.
    float near_t = 0.05f, far_t = 1e9f;
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z}, los[3] = {lo.x, lo.y, lo.z}, his[3] = {hi.x, hi.y, hi.z};
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces would divide by almost zero. It either runs between
        // them all the way, and the axis sets no limit, or it misses the box.
        if (std::fabs(ds[i]) < 1e-9f) {
            if (os[i] < los[i] || os[i] > his[i]) return std::nullopt;
            continue;
        }
        // Where the ray crosses the two faces: from 0 along 1 into 2..3 gives a = 2 and b = 3.
        // Along -1 from 5 it gives 3 and 2, hence the swap.
        float a = (los[i] - os[i]) / ds[i], b = (his[i] - os[i]) / ds[i];
        if (a > b) std::swap(a, b);
        near_t = std::max(near_t, a);
        far_t = std::min(far_t, b);
        // The latest entry so far lies behind the earliest exit: the ray leaves one pair of faces
        // before it gets between another, so it passes the box by.
        if (near_t > far_t) return std::nullopt;
    }
    // A box the ray starts in (the player's own body) is not picked.
    const bool inside = o.x >= lo.x && o.x <= hi.x && o.y >= lo.y && o.y <= hi.y && o.z >= lo.z && o.z <= hi.z;
    if (inside) return std::nullopt;
    return near_t;
}

// Whether a point of the window lies on one of the windows Dear ImGui drew last frame (the scene editor's,
// and the pop-ups of its fields). Asked per event: Dear ImGui's own answer is a frame old, so a press
// right after the mouse came off a window would still be taken for it.
bool over_windows(float x, float y) {
    // Reads Dear ImGui's internal window list, since the test needs each window's rectangle.
    // WasActive is the state of the last finished frame, which is what the user sees while the
    // event comes in. Windows that take no input do not block the game.
    const ImGuiContext* g = ImGui::GetCurrentContext();
    if (!g) return false;
    for (const ImGuiWindow* w : g->Windows)
        if (w->WasActive && !w->Hidden && !(w->Flags & ImGuiWindowFlags_NoInputs) && x >= w->Pos.x && y >= w->Pos.y &&
            x < w->Pos.x + w->Size.x && y < w->Pos.y + w->Size.y)
            return true;
    return false;
}

}  // namespace

SceneEditor::SceneEditor(SceneEditorOptions options) : options_(std::move(options)) {
    // One flag for each view the game offers, all off. add_lines and draw_overview use the same
    // index for both lists, so their sizes must stay equal.
    views.game.assign(options_.game_views.size(), false);
}

// Returns true when the editor claims the event. A press on a window or a pick sets a held flag,
// and the motion and the left release that follow are claimed as well, wherever the pointer has
// gone by then, so that a press and its release go to the same side.
bool SceneEditor::handle(eng::Engine& engine, const SDL_Event& e, bool wants_mouse, bool wants_keyboard) {
    if (!shown_) return false;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL also sends touches as mouse events under this id; the editor leaves those alone
            // here and in the release and motion cases.
            if (e.button.which == SDL_TOUCH_MOUSEID) return false;
            if (over_windows(static_cast<float>(e.button.x), static_cast<float>(e.button.y))) {
                // Only the left button is remembered, as the release case looks at no other.
                // Another button pressed over a window is claimed for the press alone.
                if (e.button.button == SDL_BUTTON_LEFT) ui_held_ = true;
                return true;
            }
            if (picking && e.button.button == SDL_BUTTON_LEFT) {
                // A pick that hits nothing returns nullptr and so clears the selection.
                select(pick(engine, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
                // Asks the next drawing of the tree to open the way to the picked object and
                // scroll to it.
                reveal_ = true;
                pick_held_ = true;
                return true;
            }
            return false;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            if (pick_held_ || ui_held_) {
                pick_held_ = ui_held_ = false;
                return true;
            }
            return false;
        case SDL_MOUSEMOTION:
            // A drag that started on a window (a slider, a scroll bar) stays the window's.
            return e.motion.which != SDL_TOUCH_MOUSEID && (ui_held_ || pick_held_);
        case SDL_MOUSEWHEEL: return wants_mouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT: return wants_keyboard;
        default: return false;
    }
}

// Reading the request also clears it, so one press of Step yields true once.
bool SceneEditor::take_step() {
    const bool due = step_;
    step_ = false;
    return due;
}

// The refusals are messages about the fields of the object shown until now, keyed by address, so
// they go when the selection changes. nullptr selects nothing.
void SceneEditor::select(eng::Object* object) {
    selected_ = object;
    refusals_.clear();
}

// Casts a ray from the eye through window point p and returns the object hit nearest, or nullptr.
// Colliders are asked first, then the boxes of the Look components, which also reach objects the
// physics does not know. The camera and window size are those the last draw stored.
eng::Object* SceneEditor::pick(eng::Engine& engine, eng::Vec2 p) const {
    // From pixels to -1..1 with y turned upwards: in a window of 800 x 600 the point (600, 150)
    // becomes (0.5, 0.5).
    const float nx = 2 * p.x / width_ - 1, ny = 1 - 2 * p.y / height_;
    const float px = projection_.at(0, 0), py = projection_.at(1, 1);
    // These scales are divisors below. Zero means there is no usable projection, such as before
    // the first frame has been drawn.
    if (px == 0 || py == 0) return nullptr;
    // Undoes the projection at depth 1 in front of the camera: with scales of 1 and 2, (0.5, 0.5)
    // becomes (0.5, 0.25, 1).
    const eng::Vec3 v{nx / px, ny / py, 1};
    // The view matrix turns the world into the camera's frame; its transpose turns a direction back.
    const eng::Vec3 dir = eng::Vec3{view_.at(0, 0) * v.x + view_.at(1, 0) * v.y + view_.at(2, 0) * v.z,
                                    view_.at(0, 1) * v.x + view_.at(1, 1) * v.y + view_.at(2, 1) * v.z,
                                    view_.at(0, 2) * v.x + view_.at(1, 2) * v.y + view_.at(2, 2) * v.z}
                              .normalized();
    eng::Object* best = nullptr;
    float best_t = 1e9f;
    // Trigger volumes stop the ray only while the collider view shows them; otherwise a click
    // would select something the user cannot see.
    if (auto* physics = engine.system<eng::Physics>())
        if (auto hit = physics->ray_cast(eye_, dir, 1000, eng::all_layers,
                                         views.colliders ? eng::Triggers::Hit : eng::Triggers::Ignore)) {
            best = hit->object;
            best_t = hit->distance;
        }
    const eng::Object* eye = eng::view_object(engine);
    for (const eng::Look* look : engine.find_components<eng::Look>()) {
        if (!look->enabled()) continue;
        const eng::Object& o = look->object();
        if (eye && (&o == eye || o.is_descendant_of(*eye))) continue;  // the camera's own view model
        // The box is tested in the object's own space, where it is aligned with the axes. The
        // local direction is the difference of two transformed points and is left unnormalized on
        // purpose: t then still counts world units and can be compared with the physics distance.
        // At scale 2 the local direction has length 0.5, so a box 3 local units away gives t = 6.
        const eng::Vec3 lo = o.inverse_transform_point(eye_);
        const eng::Vec3 ld = o.inverse_transform_point(eye_ + dir) - lo;
        const eng::Vec3 half = look->size * 0.5f;
        if (auto t = ray_box(lo, ld, look->center - half, look->center + half); t && *t < best_t) {
            best = const_cast<eng::Object*>(&o);
            best_t = *t;
        }
    }
    return best;
}

// Keeps one edit per field: dragging a position through 1, 1.05 and 1.1 leaves a single entry with
// the last value. A new field goes to the end of the list.
void SceneEditor::keep_edit(const eng::Object& object, eng::SceneEdit edit) {
    // What outlives scene loads came from an earlier scene: this scene's file does not hold it.
    if (const_cast<eng::Object&>(object).root().persistent) return;
    for (eng::SceneEdit& e : edits_)
        if (e.object == edit.object && e.component == edit.component && e.ordinal == edit.ordinal && e.field == edit.field) {
            e.value = std::move(edit.value);
            return;
        }
    edits_.push_back(std::move(edit));
}

// Applies the value to the live component first and records it only if that worked, so a refused
// value never reaches the file. On false, error holds the reason.
bool SceneEditor::edit_field(eng::Component& c, const std::string& field, const eng::Value& value, std::string& error) {
    eng::Engine& engine = c.engine();
    // Must come before the edit is recorded, or it would join a list that belongs to the scene
    // before.
    forget_edits_of_other_scenes(engine);
    const eng::ComponentType* type = c.type();
    if (!type) {
        error = "this component has no declared fields";
        return false;
    }
    // Handled apart from the declared fields because it is set through the component's own
    // set_enabled. It comes before the lookup, so this name always means the switch.
    if (field == "enabled") {
        if (!value.is_bool()) {
            error = std::string("expected bool, got ") + value.kind_name();
            return false;
        }
        c.set_enabled(value.as_bool());
    } else {
        const eng::FieldInfo* f = type->field(field);
        if (!f) {
            error = type->name + " has no field \"" + field + "\"";
            return false;
        }
        LiveFields live(engine);
        if (!f->read(c, value, live, error)) return false;
    }
    // Records the value as it was given, in the spelling of scene files. The path, the type name
    // and the ordinal find the component again in the file, where a pointer would mean nothing.
    keep_edit(c.object(), {c.object().path(), type->name, ordinal_of(c), field, value});
    return true;
}

// The counterpart of edit_field for what belongs to the object itself. It changes the live object,
// then records the value; each refusal returns before either happens.
bool SceneEditor::edit_property(eng::Object& o, const std::string& property, const eng::Value& value, std::string& error) {
    forget_edits_of_other_scenes(o.engine());
    auto vector = [&](eng::Vec3& out) {
        if (!all_numbers(value, 3, 3)) return error = "expected [x, y, z]", false;
        const auto& a = value.as_array();
        out = {static_cast<float>(a[0].as_double()), static_cast<float>(a[1].as_double()), static_cast<float>(a[2].as_double())};
        // Tested after the narrowing to float, because a number such as 1e39 is finite as a double
        // but beyond a float's range.
        if (!std::isfinite(out.x) || !std::isfinite(out.y) || !std::isfinite(out.z)) return error = "expected finite numbers", false;
        return true;
    };
    eng::Vec3 v;
    if (property == "active") {
        if (!value.is_bool()) return error = "expected bool", false;
        o.set_active(value.as_bool());
    } else if (property == "tag") {
        if (!value.is_string()) return error = "expected a tag", false;
        o.set_tag(value.as_string());
    } else if (property == "layer") {
        // Layers run from 0 to 31. The range is checked on the wide integer, before the cast to
        // int could cut it short.
        if (!value.is_int() || value.as_int() < 0 || value.as_int() > 31) return error = "expected a layer from 0 to 31", false;
        o.set_layer(static_cast<int>(value.as_int()));
    } else if (property == "position") {
        if (!vector(v)) return false;
        o.set_local_position(v);
    } else if (property == "rotation") {
        if (!vector(v)) return false;
        o.set_local_rotation(eng::Quat::from_euler(v));
    } else if (property == "scale") {
        if (!vector(v)) return false;
        o.set_local_scale(v);
    } else {
        error = "\"" + property + "\" is not a property of an object";
        return false;
    }
    // The empty component name marks an edit of the object itself; the ordinal has no meaning then
    // and stays 0.
    keep_edit(o, {o.path(), "", 0, property, value});
    return true;
}

// Compares scene names and is called before edits are made, saved or shown. On a change it empties
// the list, tells the user how many edits were lost and binds the list to the running scene.
void SceneEditor::forget_edits_of_other_scenes(const eng::Engine& engine) {
    if (edits_scene_ == engine.scene_name()) return;
    if (!edits_.empty())
        message_ = std::to_string(edits_.size()) + " unsaved edits of \"" + edits_scene_ + "\" dropped: another scene runs now";
    edits_.clear();
    edits_scene_ = engine.scene_name();
}

std::string SceneEditor::scene_file(const eng::Engine& engine) const {
    return options_.scenes_dir + "/" + engine.scene_name() + ".json";
}

// Takes the running scene's file as the base and writes the edited text to file, or over the base
// if file is empty. Each failure returns early with the reason in message and leaves edits_ as it
// was, so the user can correct the cause and save again.
bool SceneEditor::save(eng::Engine& engine, const std::string& file, std::string& message) {
    forget_edits_of_other_scenes(engine);
    const std::string source = scene_file(engine);
    const std::string target = file.empty() ? source : file;
    std::string error;
    // Read anew at each save, so the edits go onto what the file holds now, not onto what was
    // loaded when the scene started.
    auto text = eng::read_text_file(source, error);
    if (!text) {
        message = "not saved: the scene's file " + source + " " + error;
        return false;
    }
    std::vector<std::string> problems;
    auto edited = eng::apply_scene_edits(engine, *text, edits_, problems);
    // The optional check sees the complete new text under the target's name before anything is
    // written; a single problem stops the save.
    if (edited && options_.check) problems = options_.check(target, *edited);
    if (!edited || !problems.empty()) {
        message = "not saved (" + std::to_string(problems.size()) + (problems.size() == 1 ? " problem):" : " problems):");
        for (const auto& p : problems) message += "\n" + p;
        return false;
    }
    // Written beside the file and moved over it, so that a failed write never leaves half a scene.
    const std::string part = target + ".saving";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << *edited;
        // Closed before the test because buffered text may reach the disk only now: a full disk
        // can show up here and not at the write above.
        out.close();
        if (!out) {
            std::remove(part.c_str());
            message = "not saved: cannot write " + part;
            return false;
        }
    }
    std::error_code ec;
    // Both names lie in the same directory, so the move stays within one file system and replaces
    // the target in one step.
    std::filesystem::rename(part, target, ec);
    if (ec) {
        std::remove(part.c_str());
        message = "not saved: cannot replace " + target + ": " + ec.message();
        return false;
    }
    message = "saved " + std::to_string(edits_.size()) + (edits_.size() == 1 ? " edit to " : " edits to ") + target +
              (options_.check ? "; the content check finds nothing wrong with it" : "");
    if (options_.after_save) message += options_.after_save(target);
    // Reached only after the file was replaced; the message above needed the number of edits
    // first.
    edits_.clear();
    return true;
}

void SceneEditor::add_lines(eng::Engine& engine) {
    // Labels are rebuilt here and drawn by draw, so this has to run before draw for them to match
    // the frame. The lines go to the engine's own list instead.
    labels_.clear();
    eng::DebugLines& lines = eng::debug_lines(engine);
    if (views.colliders) draw_colliders(engine, lines);
    if (views.nav_mesh) {
        eng::Navigation& nav = eng::navigation(engine);
        // The triangles are fetched again only when the mesh may have changed.
        if (const int polygons = nav.polygon_count(); polygons != nav_polygons_ || nav_scene_ != engine.scene_name()) {
            nav_triangles_ = nav.mesh_triangles();
            nav_polygons_ = polygons;
            nav_scene_ = engine.scene_name();
        }
        draw_nav_mesh(nav_triangles_, lines);
    }
    if (views.paths) draw_agent_paths(engine, lines);
    if (views.indicator) draw_indicator_targets(engine, lines, labels_);
    for (std::size_t i = 0; i < options_.game_views.size(); ++i)
        if (views.game[i] && options_.game_views[i].draw) options_.game_views[i].draw(engine, labels_);
    // An object that is selected but inactive gets no outline, although its fields stay open for
    // editing.
    if (eng::Object* o = selected_.get(); o && o->active_in_hierarchy()) outline(*o, lines, view_colors::selection);
}

void SceneEditor::draw(eng::Engine& engine, const WorldFrame& world, float width, float height, const FrameStats& stats,
                     ImFont* font) {
    // Kept beyond this call: to_window uses them for the labels below, and pick for clicks that
    // arrive before the next frame.
    view_ = world.view;
    projection_ = world.projection;
    eye_ = world.eye;
    // At least 1, since pick divides by both; a minimized window may report 0.
    width_ = std::max(1.0f, width);
    height_ = std::max(1.0f, height);
    // A ring buffer: frame_at_ only counts up, and its remainder is the slot to overwrite, which
    // holds the oldest time once the buffer is full.
    frame_ms_[frame_at_++ % frame_ms_.size()] = static_cast<float>(stats.frame_seconds * 1000);
    forget_edits_of_other_scenes(engine);
    // The file to save to is the running scene's own until it is changed; another scene starts afresh.
    if (save_path_scene_ != engine.scene_name()) {
        save_path_ = scene_file(engine);
        save_path_scene_ = engine.scene_name();
    }
    if (font) ImGui::PushFont(font);
    draw_labels(labels_);
    ImGui::SetNextWindowPos({8, 8}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({std::min(390.0f, width_ * 0.4f), height_ - 16}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.85f);
    if (ImGui::Begin("Scene editor (F2)")) {
        draw_overview(engine, stats);
        draw_tree(engine);
    }
    // Dear ImGui wants End after each Begin, even when Begin returns false for a collapsed window.
    // The same holds for the object window below.
    ImGui::End();
    // Tested after the tree was drawn, so an object clicked there has its window in the same
    // frame.
    if (selected_) {
        ImGui::SetNextWindowPos({width_ - std::min(430.0f, width_ * 0.42f) - 8, 8}, ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize({std::min(430.0f, width_ * 0.42f), height_ * 0.75f}, ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowBgAlpha(0.85f);
        if (ImGui::Begin("Object")) draw_object(engine);
        ImGui::End();
    }
    if (font) ImGui::PopFont();
}

void SceneEditor::draw_overview(eng::Engine& engine, const FrameStats& stats) {
    float worst = 0, sum = 0;
    for (float ms : frame_ms_) {
        worst = std::max(worst, ms);
        sum += ms;
    }
    // The number of slots written so far, at most the buffer's size. The mean divides by it, so
    // after the first 10 frames the sum is divided by 10 and not by the whole buffer.
    const std::size_t count = std::min(frame_at_, frame_ms_.size());
    ImGui::Text("frame %.1f ms (%.0f fps), engine %.2f ms", stats.frame_seconds * 1000,
                stats.frame_seconds > 0 ? 1 / stats.frame_seconds : 0.0, stats.engine_seconds * 1000);
    // The offset is the slot to be written next, so the graph runs from the oldest frame to the
    // newest. Its top is at least 20 ms, which keeps small variations on a fast machine from
    // filling the whole height.
    ImGui::PlotLines("##frames", frame_ms_.data(), static_cast<int>(frame_ms_.size()),
                     static_cast<int>(frame_at_ % frame_ms_.size()), nullptr, 0, std::max(20.0f, worst),
                     {ImGui::GetContentRegionAvail().x, 40});
    ImGui::Text("last %zu frames: mean %.1f ms, worst %.1f ms", count, count ? sum / static_cast<float>(count) : 0, worst);
    std::size_t active = 0, components = 0, agents = 0;
    for (const eng::Object* o : engine.objects()) {
        components += o->components().size();
        if (!o->active_in_hierarchy()) continue;
        ++active;
        for (const auto& c : o->components())
            if (c->enabled() && dynamic_cast<const eng::NavAgent*>(c.get())) ++agents;
    }
    const auto* physics = engine.system<eng::Physics>();
    ImGui::Text("objects %zu (%zu active), components %zu", engine.objects().size(), active, components);
    ImGui::Text("draw calls %d world + %d interface, %zu instances", stats.draw_calls, stats.ui_draw_calls, stats.instances);
    ImGui::Text("physics %zu colliders, %zu bodies; %zu agents; %zu voices", physics ? physics->collider_count() : 0,
                physics ? physics->body_count() : 0, agents, stats.voices);
    ImGui::Text("game time %.2f s, time scale %.2f", engine.time(), static_cast<double>(engine.time_scale()));
    ImGui::Checkbox("Hold the game", &hold_);
    ImGui::SameLine();
    // The button is evaluated first so that it is drawn in either case; a press counts only while
    // the game is held.
    if (ImGui::Button("Step") && hold_) step_ = true;
    ImGui::SameLine();
    ImGui::Checkbox("Click picks", &picking);
    ImGui::Separator();
    ImGui::TextUnformatted("Debug views");
    ImGui::Checkbox("Colliders and trigger volumes", &views.colliders);
    if (views.colliders) {
        ImGui::SameLine();
        ImGui::TextColored({0.2f, 0.95f, 0.3f, 1}, "solid");
        ImGui::SameLine();
        ImGui::TextColored({1, 0.85f, 0.1f, 1}, "trigger");
        ImGui::SameLine();
        ImGui::TextColored({0.3f, 0.75f, 1, 1}, "body");
    }
    ImGui::Checkbox("Navigation mesh", &views.nav_mesh);
    ImGui::Checkbox("Agents' paths", &views.paths);
    ImGui::Checkbox("Off-screen indicator targets", &views.indicator);
    for (std::size_t i = 0; i < options_.game_views.size(); ++i) {
        bool on = views.game[i];
        if (ImGui::Checkbox(options_.game_views[i].name.c_str(), &on)) views.game[i] = on;
    }
    ImGui::Separator();
    ImGui::Text("Scene \"%s\": %zu unsaved edit%s", engine.scene_name().c_str(), edits_.size(), edits_.size() == 1 ? "" : "s");
    // An edit of the object itself has no component name and reads "Canvas/Panel position"; one of
    // a component reads "Canvas/Panel Camera.enabled".
    for (const eng::SceneEdit& e : edits_)
        ImGui::BulletText("%s %s%s%s", e.object.c_str(), e.component.c_str(), e.component.empty() ? "" : ".",
                          e.field.c_str());
    ImGui::SetNextItemWidth(-1);
    ImGui::InputText("##file", &save_path_);
    if (ImGui::Button("Save scene")) save(engine, save_path_, message_);
    ImGui::SameLine();
    if (ImGui::Button("Reload scene")) {
        engine.load_scene(engine.scene_name());
        message_ = "reloading \"" + engine.scene_name() + "\" from its file";
    }
    if (!message_.empty()) ImGui::TextWrapped("%s", message_.c_str());
    ImGui::Separator();
}

// Without a filter this is the hierarchy; with one it is a flat list of the paths that contain the
// text, whatever its case. Since the whole path is searched, a parent's name also finds its
// children.
void SceneEditor::draw_tree(eng::Engine& engine) {
    ImGui::SetNextItemWidth(-1);
    ImGui::InputTextWithHint("##filter", "find objects by name or path", &filter_);
    ImGui::BeginChild("tree", {0, 0}, false);
    if (!filter_.empty()) {
        const std::string wanted = lower(filter_);
        int shown = 0;
        for (eng::Object* o : engine.objects()) {
            const std::string path = o->path();
            if (lower(path).find(wanted) == std::string::npos) continue;
            // Stops at the 301st match, so that a short filter in a large scene does not cost a
            // widget for each object.
            if (++shown > 300) {
                ImGui::TextDisabled("... more; narrow the search");
                break;
            }
            // The colour is pushed and popped under the same condition. Selecting in between does
            // not change whether the object is active, so the two stay balanced.
            if (!o->active_in_hierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
            if (ImGui::Selectable(path.c_str(), o == selected_.get())) select(o);
            if (!o->active_in_hierarchy()) ImGui::PopStyleColor();
        }
    } else {
        for (eng::Object* root : engine.roots()) draw_node(*root);
    }
    ImGui::EndChild();
    // The request to reveal lasts for one pass over the tree; left set, it would force the
    // branches open and scroll back every frame. While the window is collapsed this is not reached
    // and the request waits.
    reveal_ = false;
}

void SceneEditor::draw_node(eng::Object& o) {
    eng::Object* chosen = selected_.get();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    // A leaf pushes nothing onto Dear ImGui's tree stack, which is why the early return below may
    // skip TreePop for it.
    if (o.children().empty()) flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
    if (&o == chosen) flags |= ImGuiTreeNodeFlags_Selected;
    // Opens each ancestor of the selected object on the way down, as the object itself is only
    // reached if all of them are open.
    if (reveal_ && chosen && chosen != &o && chosen->is_descendant_of(o)) ImGui::SetNextItemOpen(true);
    if (!o.active_in_hierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    // The object's address serves as the id, so siblings with equal names open and close
    // separately.
    const bool open = ImGui::TreeNodeEx(&o, flags, "%s", o.name().c_str());
    if (!o.active_in_hierarchy()) ImGui::PopStyleColor();
    // A click on the arrow only opens or closes the node and leaves the selection alone.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) select(&o);
    if (reveal_ && &o == chosen) ImGui::SetScrollHereY();
    if (!open || o.children().empty()) return;
    for (eng::Object* child : o.children()) draw_node(*child);
    ImGui::TreePop();
}

void SceneEditor::draw_object(eng::Engine& engine) {
    eng::Object& o = *selected_;
    ImGui::TextWrapped("%s", o.path().c_str());
    if (o.root().persistent) ImGui::TextDisabled("kept across scene loads: its edits change the game, not this scene's file");
    std::string error;
    // Sends one property through edit_property and keeps or clears its refusal. The refusal has to
    // be stored because the widget reports a change in a single frame, while the message should
    // stay readable.
    auto apply = [&](const char* property, const eng::Value& v) {
        std::string why;
        if (!edit_property(o, property, v, why)) refusals_[{&o, property}] = why;
        else refusals_.erase({&o, property});
    };
    bool active = o.active_self();
    if (ImGui::Checkbox("active", &active)) apply("active", active);
    // Copied from the object each frame. Dear ImGui keeps the text being typed in its own buffer,
    // so the copy does not disturb it, and Enter hands it over.
    std::string tag = o.tag();
    ImGui::SetNextItemWidth(160);
    if (ImGui::InputText("tag", &tag, ImGuiInputTextFlags_EnterReturnsTrue)) apply("tag", tag);
    ImGui::SameLine();
    int layer = o.layer();
    ImGui::SetNextItemWidth(90);
    if (ImGui::InputInt("layer", &layer)) apply("layer", static_cast<std::int64_t>(layer));
    eng::Vec3 p = o.local_position(), r = o.local_euler_angles(), s = o.local_scale();
    // Passes the address of x and lets the widget write three floats, which relies on x, y and z
    // lying next to each other in the vector.
    if (ImGui::DragFloat3("position", &p.x, 0.05f)) apply("position", numbers({p.x, p.y, p.z}));
    if (ImGui::DragFloat3("rotation", &r.x, 0.5f)) apply("rotation", numbers({r.x, r.y, r.z}));
    if (ImGui::DragFloat3("scale", &s.x, 0.01f)) apply("scale", numbers({s.x, s.y, s.z}));
    for (const char* property : {"active", "tag", "layer", "position", "rotation", "scale"})
        if (auto it = refusals_.find({&o, property}); it != refusals_.end())
            ImGui::TextColored({1, 0.4f, 0.3f, 1}, "%s: %s", property, it->second.c_str());
    ImGui::Separator();
    for (const auto& c : o.components()) {
        // A component marked for destruction is still in the list until the engine removes it; it
        // should not be offered for editing any more.
        if (c->destroy_pending()) continue;
        // Two components of one type have the same labels; without an id of their own their
        // widgets would clash.
        ImGui::PushID(c.get());
        draw_component(engine, *c, ordinal_of(*c));
        ImGui::PopID();
    }
}

void SceneEditor::draw_component(eng::Engine& engine, eng::Component& c, int ordinal) {
    const eng::ComponentType* type = c.type();
    if (!type) {
        ImGui::TextDisabled("(a helper component without declared fields)");
        return;
    }
    // The ordinal counts from 0 and the title from 1: a second Camera, ordinal 1, is headed
    // "Camera #2", while the first has no number.
    const std::string title = type->name + (ordinal ? " #" + std::to_string(ordinal + 1) : "");
    if (!ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) return;
    bool on = c.enabled();
    if (ImGui::Checkbox("enabled", &on)) {
        // The reason is not kept: the component has a type and the value is a bool, so edit_field
        // has no ground to refuse.
        std::string why;
        edit_field(c, "enabled", on, why);
    }
    for (const eng::FieldInfo& f : type->fields) draw_field(engine, c, f);
    if (type->fields.empty()) ImGui::TextDisabled("no fields");
    // The fields the game sets while it runs: shown, not edited (a scene file cannot hold them).
    LiveFields live(engine);
    for (const eng::ReadableField& f : type->readable_fields())
        if (!f.scene_sets)
            ImGui::TextDisabled("%s = %s", f.name->c_str(), eng::inline_json((*f.write)(c, &live)).c_str());
}

// Picks the widget by the kind of value the field holds now, not by a declared type. The widgets
// only fill changed; applying it and keeping a refusal happen once, at the end.
void SceneEditor::draw_field(eng::Engine& engine, eng::Component& c, const eng::FieldInfo& f) {
    LiveFields live(engine);
    const eng::Value v = f.write(c, &live);
    const char* label = f.name.c_str();
    std::optional<eng::Value> changed;
    if (v.is_bool()) {
        bool b = v.as_bool();
        if (ImGui::Checkbox(label, &b)) changed = eng::Value(b);
    } else if (v.is_int()) {
        std::int64_t n = v.as_int();
        const std::int64_t step = 1;
        if (ImGui::InputScalar(label, ImGuiDataType_S64, &n, &step)) changed = eng::Value(n);
    } else if (v.is_number()) {
        float x = static_cast<float>(v.as_double());
        // The drag speed follows the value, 1 percent of it and at least 0.01: 50 moves in steps
        // of 0.5, 0.2 in steps of 0.01. The two zeros mean no limits.
        if (ImGui::DragFloat(label, &x, std::max(0.01f, std::fabs(x) * 0.01f), 0, 0, "%.4g")) changed = eng::Value(x);
    } else if (v.is_string()) {
        std::string text = v.as_string();
        if (ImGui::InputText(label, &text, ImGuiInputTextFlags_EnterReturnsTrue)) changed = eng::Value(text);
    } else if (all_numbers(v, 2, 4)) {
        float x[4] = {};
        const auto& a = v.as_array();
        for (std::size_t i = 0; i < a.size(); ++i) x[i] = static_cast<float>(a[i].as_double());
        // The stem "colo" matches both spellings, and three numbers are the least a colour needs.
        // A fourth is edited as alpha.
        const bool colour = lower(f.name).find("colo") != std::string::npos && a.size() >= 3;
        bool moved = false;
        if (colour && a.size() == 4) moved = ImGui::ColorEdit4(label, x);
        else if (colour) moved = ImGui::ColorEdit3(label, x);
        else if (a.size() == 2) moved = ImGui::DragFloat2(label, x, 0.05f);
        else if (a.size() == 3) moved = ImGui::DragFloat3(label, x, 0.05f);
        else moved = ImGui::DragFloat4(label, x, 0.05f);
        if (moved) {
            eng::Value::Array out;
            // Writes back as many numbers as were read, so a pair does not grow to four.
            for (std::size_t i = 0; i < a.size(); ++i) out.emplace_back(static_cast<double>(x[i]));
            changed = eng::Value(out);
        }
    } else {
        // References that are empty, lists and records: their scene-file text, applied with Enter.
        std::string text = eng::inline_json(v);
        bool entered = false;
        if (text.size() <= 60) {
            entered = ImGui::InputText(label, &text, ImGuiInputTextFlags_EnterReturnsTrue);
        } else if (ImGui::TreeNode(label, "%s (as written in a scene file; Enter applies)", label)) {
            entered = ImGui::InputTextMultiline("##json", &text, {-1, ImGui::GetTextLineHeight() * 6},
                                                ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CtrlEnterForNewLine);
            ImGui::TreePop();
        }
        if (entered) {
            std::string error;
            // Text that does not parse leaves changed empty, so the component is not touched and
            // only the message below appears.
            if (auto parsed = eng::parse_json(text, error)) changed = *parsed;
            else refusals_[{&c, f.name}] = "not JSON: " + error;
        }
    }
    if (changed) {
        std::string why;
        if (edit_field(c, f.name, *changed, why)) refusals_.erase({&c, f.name});
        else refusals_[{&c, f.name}] = why;
    }
    // Stays under the field until a value is accepted or the selection changes.
    if (auto it = refusals_.find({&c, f.name}); it != refusals_.end())
        ImGui::TextColored({1, 0.4f, 0.3f, 1}, "  %s", it->second.c_str());
}

// The inverse of pick's first step: in a window of 800 x 600 the projected point (0.5, 0.5) lands
// on (600, 150). Returns nothing for points that cannot be shown.
std::optional<eng::Vec2> SceneEditor::to_window(eng::Vec3 p) const {
    const Mat4 vp = projection_ * view_;
    const eng::Vec3 c = vp.transform_point(p);
    // The fourth row of the product, worked out by hand as the transformed point carries only x, y
    // and z. It is the divisor for perspective, and at or below zero it would mirror points from
    // behind the camera into the picture.
    const float w = vp.at(3, 0) * p.x + vp.at(3, 1) * p.y + vp.at(3, 2) * p.z + vp.at(3, 3);
    if (w <= 0.05f) return std::nullopt;  // behind the camera
    return eng::Vec2{(c.x / w * 0.5f + 0.5f) * width_, (0.5f - c.y / w * 0.5f) * height_};
}

void SceneEditor::draw_labels(const std::vector<WorldLabel>& labels) const {
    if (labels.empty()) return;
    ImDrawList& list = *ImGui::GetForegroundDrawList();
    for (const WorldLabel& l : labels) {
        const auto point = to_window(l.at);
        if (!point) continue;
        const ImVec2 at{point->x, point->y};
        const ImVec2 size = ImGui::CalcTextSize(l.text.c_str());
        // Centres the text above its point: text of 60 x 14 at (600, 150) starts at (570, 136),
        // and its dark backing runs from (567, 135) to (633, 151).
        const ImVec2 from{at.x - size.x * 0.5f, at.y - size.y};
        list.AddRectFilled({from.x - 3, from.y - 1}, {from.x + size.x + 3, from.y + size.y + 1}, IM_COL32(0, 0, 0, 150), 3);
        list.AddText(from, im_color(l.color), l.text.c_str());
    }
}

}  // namespace front
