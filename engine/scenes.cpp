// Scene changes: immediate ones at the end of the frame, background ones once their load is done.
#include <algorithm>

#include "engine/internals.h"

namespace eng {

namespace {
class EmptyScene final : public PreparedScene {
public:
    void build(Engine&) override {}
};

// The list is built on the first call, so preparers can be added during static initialisation,
// whatever order the source files start in.
std::vector<ScenePreparer>& preparers() {
    static std::vector<ScenePreparer> list;
    return list;
}

// Of the worker's share of a load's progress; the rest is the scene taking its place.
constexpr float prepared_share = 0.9f;
}  // namespace

void add_scene_preparer(ScenePreparer preparer) { preparers().push_back(std::move(preparer)); }
const std::vector<ScenePreparer>& scene_preparers() { return preparers(); }

// A negative index means the scene is looked up by name; otherwise the index decides and the name
// is taken from the build list. The scene is then prepared on a worker, prepared here and queued
// as a finished background load, or prepared here and left pending for an immediate change. On
// failure the reason is logged, nothing is queued and out stays untouched.
bool Engine::queue_scene(std::string name, int index, bool background, std::shared_ptr<const AsyncLoad>* out) {
    if (index < 0) {
        auto it = std::find(build_list_.begin(), build_list_.end(), name);
        if (it == build_list_.end()) {
            log_.error("cannot load scene \"" + name + "\": it is not in the build list");
            return false;
        }
        index = static_cast<int>(it - build_list_.begin());
    } else if (index >= static_cast<int>(build_list_.size())) {
        log_.error("cannot load scene at build position " + std::to_string(index) + ": the build list has " +
                   std::to_string(build_list_.size()) + " scenes");
        return false;
    } else {
        name = build_list_[static_cast<std::size_t>(index)];
    }
    auto& in = *internals_;
    // A source that cannot prepare off the main thread falls through to the code below:
    // preparation then happens inside this call, and only the change of scene waits for
    // update_async_load.
    if (background && scene_source_ && scene_source_->prepares_off_thread()) {
        auto load = std::make_shared<AsyncLoad>();
        load->scene_name_ = name;
        load->build_index_ = index;
        auto worker = std::make_unique<LoadWorker>();
        // The plain pointer stays good when the unique_ptr moves into async_loads, because the
        // LoadWorker itself does not move.
        LoadWorker* w = worker.get();
        w->lockstep = lockstep_background_loads;
        // The worker keeps the source alive; the engine joins it before it goes (see ~Engine).
        worker->thread = std::thread([w, source = scene_source_, name] {
            std::string error;
            // Progress never goes back, even if the source reports a smaller fraction later. In
            // lockstep the worker also stops here: its third report makes stage 3 and waits until
            // update_async_load has raised released to 3.
            auto report = [w](float f) {
                std::unique_lock lock(w->mutex);
                w->fraction = std::max(w->fraction, std::clamp(f, 0.0f, 1.0f));
                const int stage = ++w->reported;
                w->changed.notify_all();
                w->changed.wait(lock, [&] { return !w->lockstep || w->released >= stage; });
            };
            auto prepared = source->prepare_off_thread(name, error, report);
            // Preparation ran without the lock. Result, error and finished are set under one lock,
            // so the main thread sees either none of them or all.
            std::lock_guard lock(w->mutex);
            w->result = std::move(prepared);
            // A failure must carry some text, since update_async_load takes a load with neither a
            // scene nor an error as still working.
            w->error = w->result ? std::string() : (error.empty() ? std::string("the scene could not be prepared") : error);
            w->fraction = 1;
            w->finished = true;
            w->changed.notify_all();
        });
        in.async_loads.push_back({load, std::move(worker)});
        log_.info("loading scene \"" + name + "\" in the background");
        if (out) *out = load;
        return true;
    }
    std::shared_ptr<PreparedScene> prepared;
    if (scene_source_) {
        std::string error;
        prepared = scene_source_->prepare(name, error);
        if (!prepared) {
            log_.error("cannot load scene \"" + name + "\": " + error);
            return false;
        }
    } else {
        prepared = std::make_shared<EmptyScene>();
    }
    if (background) {
        auto load = std::make_shared<AsyncLoad>();
        load->scene_name_ = name;
        load->build_index_ = index;
        // With no worker and the scene already in hand, this load is ready at once, yet it still
        // waits behind earlier loads in the queue.
        load->prepared_ = std::move(prepared);
        load->progress_ = prepared_share;
        in.async_loads.push_back({load, nullptr});
        log_.info("loading scene \"" + name + "\" in the background");
        if (out) *out = load;
    } else {
        // This replaces a change still waiting to be applied, so of several immediate requests the
        // last one wins.
        in.pending_scene = std::make_unique<PendingScene>(PendingScene{std::move(prepared), name, index});
    }
    return true;
}

bool Engine::load_scene(std::string_view name) { return queue_scene(std::string(name), -1, false, nullptr); }

bool Engine::load_scene(int build_index) {
    // A negative position must stop here, because queue_scene would read it as a request to look
    // up the empty name.
    if (build_index < 0) {
        log_.error("cannot load scene at build position " + std::to_string(build_index));
        return false;
    }
    return queue_scene({}, build_index, false, nullptr);
}

// Returns null when the request is refused, as queue_scene fills out only on success.
std::shared_ptr<const AsyncLoad> Engine::load_scene_async(std::string_view name) {
    std::shared_ptr<const AsyncLoad> out;
    queue_scene(std::string(name), -1, true, &out);
    return out;
}

std::shared_ptr<const AsyncLoad> Engine::load_scene_async(int build_index) {
    std::shared_ptr<const AsyncLoad> out;
    if (build_index < 0) log_.error("cannot load scene at build position " + std::to_string(build_index));
    else queue_scene({}, build_index, true, &out);
    return out;
}

std::vector<std::shared_ptr<const AsyncLoad>> Engine::background_loads() const {
    std::vector<std::shared_ptr<const AsyncLoad>> out;
    for (auto& b : internals_->async_loads) out.push_back(b.load);
    return out;
}

void Engine::load_prepared_scene(std::shared_ptr<PreparedScene> scene, std::string name) {
    if (!scene) return;
    // The index -1 marks a scene that was handed over directly and has no build list position.
    internals_->pending_scene = std::make_unique<PendingScene>(PendingScene{std::move(scene), std::move(name), -1});
}

// The first loop copies each worker's state into its load; the second settles loads from the front
// of the queue. Failed loads are logged and dropped until one succeeds, and at most one scene
// becomes pending per call.
void Engine::update_async_load() {
    auto& in = *internals_;
    // Progress of every load; completion strictly in request order.
    for (auto& b : in.async_loads) {
        if (!b.worker) continue;
        LoadWorker& w = *b.worker;
        std::unique_lock lock(w.mutex);
        if (w.lockstep) {
            // The stage under way ends (or the work does); then the next one may start.
            w.changed.wait(lock, [&] { return w.finished || w.reported > w.released; });
            w.released = w.reported;
            w.changed.notify_all();
        }
        // A worker halfway through shows 0.9 * 0.5 = 0.45; the full 1 is set only when the scene
        // becomes pending.
        b.load->progress_ = std::max(b.load->progress_, prepared_share * w.fraction);
        // A finished load may wait here for several calls behind others. Taking the result only
        // once keeps the emptied w.result from overwriting the scene already held.
        if (w.finished && !b.load->prepared_ && b.load->error_.empty()) {
            b.load->prepared_ = std::move(w.result);
            b.load->error_ = w.error;
        }
    }
    while (!in.async_loads.empty()) {
        auto& front = in.async_loads.front();
        AsyncLoad& load = *front.load;
        if (!load.prepared_ && load.error_.empty()) return;  // still working
        if (front.worker) front.worker.reset();                // finished: joins at once
        if (!load.error_.empty()) {
            std::vector<std::string> lines;
            // Splits the error at line breaks. For "a\nb", of length 3, the pieces end at 1 and 3,
            // then at becomes 4 and the loop stops; min turns "not found" into the end of the
            // text.
            for (std::size_t at = 0; at <= load.error_.size();) {
                std::size_t end = std::min(load.error_.find('\n', at), load.error_.size());
                lines.push_back(load.error_.substr(at, end - at));
                at = end + 1;
            }
            if (lines.size() > 1)
                for (auto& line : lines) log_.error(line);
            log_.error("cannot load scene \"" + load.scene_name_ + "\" in the background: " +
                       (lines.size() > 1 ? std::to_string(lines.size()) + " problems (listed above)" : load.error_) +
                       "; scene \"" + scene_name_ + "\" keeps running");
            load.done_ = true;
            in.async_loads.erase(in.async_loads.begin());
            continue;
        }
        if (in.pending_scene) return;  // another change takes this frame; this one the next
        in.pending_scene = std::make_unique<PendingScene>(PendingScene{load.prepared_, load.scene_name_, load.build_index_});
        load.prepared_ = nullptr;
        load.progress_ = 1.0f;
        load.done_ = true;
        // The reference load must not be used after this, since the queue's share goes with the
        // entry; a caller holding the handle still sees done_ and the final progress.
        in.async_loads.erase(in.async_loads.begin());
        return;
    }
}

void Engine::apply_pending_scene() {
    auto& in = *internals_;
    if (!in.pending_scene) return;
    // Taken out first, so a scene change requested while the old scene is destroyed or the new one
    // is built is kept as a new pending change.
    auto pending = std::move(in.pending_scene);
    for (Object* root : roots())
        if (!root->persistent) destroy(root);
    // Destruction must be finished before the clean-up below, which recognises stale entries by
    // their target being gone, and before the new scene is built.
    flush_destroyed();
    // Calls and timed destructions aimed at the old scene can never run; drop them now.
    std::erase_if(in.delayed_calls, [](auto& kv) { return !kv.second.target; });
    std::erase_if(in.timed_destroys, [](auto& kv) { return !kv.second; });
    // Name and index change before the build, so code that runs during it already sees the new
    // scene's.
    scene_name_ = pending->name;
    scene_index_ = pending->index;
    begin_build();
    pending->prepared->build(*this);
    end_build();
    log_.info("scene \"" + scene_name_ + "\" loaded");
}

}  // namespace eng
