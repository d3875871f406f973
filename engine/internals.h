#pragma once
// The engine's bookkeeping behind Engine: object storage, the frame and physics lists, pending starts,
// delayed calls, routines and destructions.
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <string>
#include <typeindex>
#include <utility>
#include <unordered_map>
#include <vector>

#include "platform/engine/engine.h"
#include "engine/access.h"

namespace eng {

struct DelayedCall {
    Ref<Component> target;
    std::string operation;
};

struct RoutineEntry {
    Routine::Handle handle;
    Component* owner;
    std::shared_ptr<RoutineStatus> status;
    bool running = false;
};

// A scene being prepared on a worker thread. The worker writes only the fields under mutex; the main
// thread reads them each frame and joins the thread when the work is finished (or the engine goes).
//
// In lockstep the worker stops after each stage it reports until the main thread lets it go on: the
// main thread, at the end of each frame, waits for the stage under way and then releases the next, so
// a load takes the same frames and shows the same progress on every run (headless virtual-clock runs).
struct LoadWorker {
    std::mutex mutex;
    std::condition_variable changed;
    bool lockstep = false;
    int reported = 0;  // stages reported so far
    int released = 0;  // stages the main thread has seen and let the worker go on from
    float fraction = 0;
    bool finished = false;
    std::shared_ptr<PreparedScene> result;
    std::string error;
    std::thread thread;

    LoadWorker() = default;
    LoadWorker(const LoadWorker&) = delete;
    LoadWorker& operator=(const LoadWorker&) = delete;
    ~LoadWorker() {
        {
            std::lock_guard lock(mutex);
            lockstep = false;  // a worker held at a stage runs on to its end
        }
        changed.notify_all();
        if (thread.joinable()) thread.join();
    }
};

struct BackgroundLoad {
    std::shared_ptr<AsyncLoad> load;
    std::unique_ptr<LoadWorker> worker;  // none: prepared on the main thread at the request
};

struct PendingScene {
    std::shared_ptr<PreparedScene> prepared;
    std::string name;
    int index = -1;
};

struct Engine::Internals {
    std::vector<std::unique_ptr<Object>> owned;  // same order as Engine::objects_
    std::uint64_t next_order = 1;
    std::uint64_t next_seq = 1;

    std::vector<Component*> frame_list;    // entries are nulled on destruction, compacted each frame
    std::vector<Component*> physics_list;
    bool lists_dirty = false;
    std::vector<Ref<Component>> pending_starts;

    // Keyed by (due time on the game clock, scheduling order).
    std::map<std::pair<double, std::uint64_t>, DelayedCall> delayed_calls;
    std::multimap<double, Ref<Object>> timed_destroys;

    std::vector<RoutineEntry> routines;
    bool routines_dirty = false;

    // The engine's objects by tag, each list in the order of Engine::objects_ (creation order), so
    // look-ups by tag walk only the objects that carry it.
    struct TagHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::vector<Object*>, TagHash, std::equal_to<>> tagged;
    void add_tagged(Object& o);
    void remove_tagged(Object& o);

    // Every component of the engine's objects by its C++ kind (its most derived type), each list in the
    // order a walk over the objects meets them: object creation order, then the object's component
    // order. Typed look-ups read the lists of the kinds that are the kind asked for, which each query
    // learns once per kind, instead of casting every component of every object.
    struct KindEntry {
        std::uint64_t object_order;
        std::uint64_t serial;
        Component* component;  // nullptr once destroyed, until the list is compacted
        static bool before(const KindEntry& a, const KindEntry& b);
        static KindEntry of(Component& c);
    };
    struct KindList {
        std::vector<KindEntry> entries;
        bool holes = false;
    };
    struct KindQuery {
        std::vector<KindList*> matching;
        std::vector<KindList*> untested;  // kinds with no live component to test when last asked
        std::size_t seen = 0;             // kinds_in_order taken into matching or untested
    };
    std::unordered_map<std::type_index, std::unique_ptr<KindList>> kinds;
    std::vector<KindList*> kinds_in_order;  // in the order the kinds first appeared
    std::unordered_map<std::type_index, KindQuery> kind_queries;
    std::vector<KindEntry> kind_found;  // scratch of components_of_kind
    std::vector<Component*> kind_answer;
    std::uint64_t next_component_serial = 1;
    void add_kind(Component& c);
    void remove_kind(Component& c);
    void compact_kinds();

    std::vector<Ref<Object>> destroy_queue;
    // Creation order of the oldest object destroyed since the engine's lists last let the dead go.
    std::uint64_t first_dead_order = std::numeric_limits<std::uint64_t>::max();
    std::vector<Ref<Component>> component_destroy_queue;

    int build_depth = 0;
    std::vector<Object*> build_objects;
    std::vector<Component*> build_components;  // added to objects that predate the batch

    std::unique_ptr<PendingScene> pending_scene;
    std::vector<BackgroundLoad> async_loads;  // done in request order

    // IterationGuard: how many walks are under way, and the changes that wait for the last to end.
    int walks = 0;
    std::vector<std::function<void()>> after_walks;

    // Lifecycle steps shared by activation, building and runtime additions.
    void activate(Component& c);
    void deactivate(Component& c);
    void queue_start(Component& c);
    void leave_lists(Component& c);
    static void compact(std::vector<Component*>& list, std::int32_t detail::ComponentState::*slot);
    void stop_routines_of(const Component* c);
    void destroy_routine_frames_of(const Component* c);
};

}  // namespace eng
