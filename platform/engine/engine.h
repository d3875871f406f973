#pragma once
// The engine: scene objects and their lifecycle, the clocks, delayed calls and waiting routines,
// scene loading, and the platform services (preferences, log, device, input).
//
// One frame, in order:
//   0. work posted from other threads, in posting order
//   1. first-active calls of components that have not had theirs
//   2. fixed physics steps on the scaled clock, as many as the accumulated scaled time allows (at most
//      max_physics_steps); each step: components' physics calls, then the systems' step and callbacks
//   3. frame calls, then the systems' frame work
//   4. delayed calls that are due, in due order; then waiting routines whose wait is over, in start order
//   5. pending destructions, then a pending scene change
// A time scale of 0 stops the game clock, so physics steps, delayed calls and scaled waits stand still.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/engine/assets.h"
#include "platform/engine/clock.h"
#include "platform/engine/device.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/prefs.h"
#include "platform/engine/scene.h"
#include "platform/engine/system.h"

namespace eng {

// Where other threads leave work for the main thread. The engine and everyone who posts from another
// thread (vendor kits' callbacks) hold it shared, so a kit that answers after the engine has gone
// posts into a closed box: the work is dropped, nothing dangles.
class PostBox {
public:
    // Thread-safe. Ignored once the engine is gone.
    void post(std::function<void()> work);
    bool open() const;

private:
    friend class Engine;
    std::vector<std::function<void()>> take();
    void close();

    mutable std::mutex mutex_;
    bool open_ = true;
    std::vector<std::function<void()>> work_;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process (static game code such as facades reaches it this way), or nullptr.
    static Engine* current();

    // --- clocks
    const Clock& clock() const { return clock_; }
    float delta_time() const { return clock_.in_physics_step ? clock_.fixed_step : clock_.delta; }
    float unscaled_delta_time() const { return clock_.unscaled_delta; }
    double time() const { return clock_.time; }
    double real_time() const { return clock_.real_time; }
    float time_scale() const { return clock_.time_scale; }
    // Negative or non-finite values are logged and ignored.
    void set_time_scale(float scale);
    float fixed_step() const { return clock_.fixed_step; }
    void set_fixed_step(float seconds);
    int max_physics_steps = 8;

    // --- running
    // Runs one frame of real_seconds (the runner's frame time). Non-positive values run a frame of 0.
    void advance(float real_seconds);
    void run_frames(int frames, float real_seconds_each);
    // Moves the real-time clock alone, as when the device spends time outside the frame loop.
    void advance_real_clock(double seconds);

    // --- objects
    Object* create_object(std::string name, Object* parent = nullptr);
    // Copies original with its children and components (field values as declared; references inside
    // the copy point into the copy) at a world position and rotation. The copy is active if the
    // original is; its components are created at once. nullptr for an empty original.
    Object* instantiate(const Object* original, Vec3 position, Quat rotation, Object* parent = nullptr);
    // Destroys at the end of this frame, or after delay seconds of game time. Empty references are ignored.
    void destroy(Object* object, float delay = 0);
    void destroy(Component* component);
    // Keeps the object's root across scene loads.
    void keep_across_loads(Object* object);

    // Active objects only, in load order. find() takes a name or a path "Root/Child/Leaf".
    Object* find(std::string_view name_or_path) const;
    // Like find(), but inactive objects count too (bindings may name hidden panels).
    Object* find_including_inactive(std::string_view name_or_path) const;
    Object* find_with_tag(std::string_view tag) const;
    std::vector<Object*> find_all_with_tag(std::string_view tag) const;
    // The first component of kind T (or derived from it) on an active object, in load order (objects in
    // creation order, then each object's components in order); every such component, in that order.
    // They walk only the components of the kinds that are T, not every object.
    template <class T>
    T* find_component() const {
        const auto& found = components_of_kind(typeid(T), &is_kind<T>, true);
        return found.empty() ? nullptr : as_kind<T>(found.front());
    }
    template <class T>
    std::vector<T*> find_components() const {
        const auto& found = components_of_kind(typeid(T), &is_kind<T>, false);
        std::vector<T*> out;
        out.reserve(found.size());
        for (Component* c : found) out.push_back(as_kind<T>(c));
        return out;
    }
    // The first component of a registered kind (by its scene-file name) on an active object, in load
    // order: how one subsystem finds another whose C++ type it may not name.
    Component* find_component(std::string_view kind_name) const;
    // Every live object, in load order, active or not.
    const std::vector<Object*>& objects() const { return objects_; }
    std::vector<Object*> roots() const;

    // --- scenes
    void set_build_list(std::vector<std::string> scene_names) { build_list_ = std::move(scene_names); }
    const std::vector<std::string>& build_list() const { return build_list_; }
    void set_scene_source(std::shared_ptr<SceneSource> source) { scene_source_ = std::move(source); }
    const std::shared_ptr<SceneSource>& scene_source() const { return scene_source_; }
    // Replaces every loaded scene (but objects kept across loads) at the end of this frame. An unknown
    // name or position, or a scene that cannot be read, is logged and the current scene keeps running.
    bool load_scene(std::string_view name);
    bool load_scene(int build_index);
    // Loads in the background: a source that can (scene files) reads, checks and prepares the scene on
    // a worker thread while frames go on; the new scene replaces the old ones at the end of the frame in
    // which that work is done. nullptr (logged) for a name or position not in the build list; a scene
    // that cannot be read or checked gives a load that ends failed (see AsyncLoad).
    std::shared_ptr<const AsyncLoad> load_scene_async(std::string_view name);
    std::shared_ptr<const AsyncLoad> load_scene_async(int build_index);
    // Replaces the scenes with one prepared elsewhere (tools, tests) at the end of this frame.
    void load_prepared_scene(std::shared_ptr<PreparedScene> scene, std::string name);
    // Headless runs on the virtual clock set this so that a background load takes the same frames and
    // shows the same progress on every run: each frame's end waits for the worker's stage under way (the
    // work still runs on the worker). Off, frames never wait for loads. Applies to loads started after.
    bool lockstep_background_loads = false;
    // The background loads not yet done, oldest first (the loading screen's, for a tool that watches).
    std::vector<std::shared_ptr<const AsyncLoad>> background_loads() const;
    const std::string& scene_name() const { return scene_name_; }
    int scene_index() const { return scene_index_; }

    // Runs work on the main thread at the start of the next frame. The one engine call that is safe
    // from any thread: vendor kits deliver their callbacks through it.
    void post(std::function<void()> work);
    // The box post() fills, for callers on other threads that may outlive the engine.
    const std::shared_ptr<PostBox>& post_box() const { return post_box_; }

    // --- services
    Prefs& prefs() { return *prefs_; }
    void set_prefs(std::unique_ptr<Prefs> prefs);
    Log& log() { return log_; }
    const Log& log() const { return log_; }
    AssetStore& assets() { return assets_; }
    const AssetStore& assets() const { return assets_; }
    Device& device() { return device_; }
    Input& input() { return input_; }

    // Systems may be added at any time, also from inside a system's own callbacks.
    void add_system(std::unique_ptr<System> system);
    // The first system of kind T (or derived from it), or nullptr; the answer is kept until a system is added.
    template <class T>
    T* system() const {
        return static_cast<T*>(system_of_kind(&typeid(T), [](System& s) -> void* { return dynamic_cast<T*>(&s); }));
    }

    // While a build batch is open, new objects and components wait for their lifecycle calls until
    // the batch closes, so every field is set before anything is created (scene loads, copies).
    void begin_build();
    void end_build();

private:
    friend struct EngineAccess;  // the engine's bookkeeping, engine/access.h
    struct Internals;
    template <class T>
    static bool is_kind(const Component& c) {
        return dynamic_cast<const T*>(&c) != nullptr;
    }
    template <class T>
    static T* as_kind(Component* c) {
        if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(c);
        else return dynamic_cast<T*>(c);
    }
    void* system_of_kind(const std::type_info* kind, void* (*cast)(System&)) const;
    // The live components on active objects whose C++ kind is_a accepts (the first only, when asked), in
    // load order; the list lasts until the next call.
    const std::vector<Component*>& components_of_kind(std::type_index query, bool (*is_a)(const Component&),
                                                      bool first_only) const;
    void on_component_added(Component& c);
    void on_activation_changed(Object& object);

    void run_physics();
    void run_frame_calls();
    void resume_routines();
    void destroy_tree(Object& object);
    void destroy_component_now(Component& c);
    void flush_destroyed();
    void apply_pending_scene();
    void update_async_load();
    bool queue_scene(std::string name, int index, bool background, std::shared_ptr<const AsyncLoad>* out);

    Clock clock_;
    double physics_accumulator_ = 0;
    std::vector<Object*> objects_;
    std::vector<std::string> build_list_;
    std::shared_ptr<SceneSource> scene_source_;
    std::string scene_name_;
    int scene_index_ = -1;
    std::unique_ptr<Prefs> prefs_;
    Log log_;
    AssetStore assets_;
    Device device_;
    Input input_;
    std::vector<std::unique_ptr<System>> systems_;
    mutable std::vector<std::pair<const std::type_info*, void*>> system_answers_;  // system(): kinds asked, found or not
    std::unique_ptr<Internals> internals_;
    std::shared_ptr<PostBox> post_box_ = std::make_shared<PostBox>();
};

}  // namespace eng
