#pragma once
// The engine's bookkeeping behind Engine: object storage, the frame and physics lists, pending starts,
// delayed calls, routines and destructions.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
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

    std::vector<Ref<Object>> destroy_queue;
    std::vector<Ref<Component>> component_destroy_queue;

    int build_depth = 0;
    std::vector<Object*> build_objects;
    std::vector<Component*> build_components;  // added to objects that predate the batch

    std::unique_ptr<PendingScene> pending_scene;
    std::vector<std::shared_ptr<AsyncLoad>> async_loads;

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
