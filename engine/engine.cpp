#include "platform/engine/engine.h"
#include "engine/access.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/internals.h"
#include "engine/prefs/open_prefs.h"

namespace eng {

namespace {
// Follows the engine constructed or advanced last, and is null once that one is destroyed.
Engine* g_current = nullptr;
}

Engine::Engine() : internals_(std::make_unique<Internals>()) {
    prefs_ = open_prefs(":memory:", [this](const std::string& line) { log_.error(line); });
    device_.set_log(&log_);
    g_current = this;
}

Engine::~Engine() {
    // Kits may still answer from their threads; from now on their work is dropped.
    post_box_->close();
    // Workers still preparing scenes read the registry and assets: they finish before anything goes.
    internals_->async_loads.clear();
    // Tear down like a final scene change: every object gets its disabled and destroyed calls.
    for (Object* o : roots()) destroy(o);
    flush_destroyed();
    // Systems go after the flush, since destroy_component_now reports each destroyed component to
    // them.
    systems_.clear();
    if (g_current == this) g_current = nullptr;
}

Engine* Engine::current() { return g_current; }

void Engine::set_time_scale(float scale) {
    if (!std::isfinite(scale) || scale < 0) {
        log_.warn("Engine", "", "time scale must be a finite number of at least 0; ignored");
        return;
    }
    clock_.time_scale = scale;
}

void Engine::set_fixed_step(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) {
        log_.warn("Engine", "", "fixed physics step must be a positive number; ignored");
        return;
    }
    clock_.fixed_step = seconds;
}

void Engine::set_prefs(std::unique_ptr<Prefs> prefs) {
    if (prefs) prefs_ = std::move(prefs);
}

void Engine::add_system(std::unique_ptr<System> system) {
    if (!system) return;
    systems_.push_back(std::move(system));
    system_answers_.clear();
}

void* Engine::system_of_kind(const std::type_info* kind, void* (*cast)(System&)) const {
    // Few kinds are asked for, and the frame asks for them often: a short list of answers, told apart
    // by the address of their type's record, beats a cast of every system.
    for (const auto& [asked, answer] : system_answers_)
        if (asked == kind) return answer;
    void* found = nullptr;
    for (auto& s : systems_)
        if ((found = cast(*s))) break;
    system_answers_.emplace_back(kind, found);
    return found;
}

void PostBox::post(std::function<void()> work) {
    if (!work) return;
    std::lock_guard lock(mutex_);
    if (open_) work_.push_back(std::move(work));
}

bool PostBox::open() const {
    std::lock_guard lock(mutex_);
    return open_;
}

std::vector<std::function<void()>> PostBox::take() {
    std::lock_guard lock(mutex_);
    // The list is swapped out under the lock and run without it, so work may itself post. What it
    // posts waits for the next frame.
    return std::exchange(work_, {});
}

void PostBox::close() {
    std::lock_guard lock(mutex_);
    open_ = false;
    work_.clear();
}

void Engine::post(std::function<void()> work) { post_box_->post(std::move(work)); }

// Moves real_time alone; game time, unscaled time and the frame count stay as they are.
void Engine::advance_real_clock(double seconds) {
    if (std::isfinite(seconds) && seconds > 0) clock_.real_time += seconds;
}

void Engine::run_frames(int frames, float real_seconds_each) {
    for (int i = 0; i < frames; ++i) advance(real_seconds_each);
}

void Engine::advance(float real_seconds) {
    if (!std::isfinite(real_seconds) || real_seconds < 0) real_seconds = 0;
    g_current = this;
    auto& in = *internals_;

    clock_.frame += 1;
    clock_.unscaled_delta = real_seconds;
    // With a time scale of 0.5, a real frame of 0.1 s adds 0.05 to time and 0.1 to unscaled_time.
    // A scale of 0 stops game time, and with it physics steps and delayed calls not yet due.
    clock_.delta = real_seconds * clock_.time_scale;
    clock_.unscaled_time += real_seconds;
    clock_.real_time += real_seconds;
    clock_.time += clock_.delta;

    // 0. work from other threads
    for (auto& work : post_box_->take()) work();
    prefs_->retry_pending();

    // 1. first-active calls
    auto starts = std::move(in.pending_starts);
    // Components queued by the calls below land in this emptied list and get their first-active
    // call next frame.
    in.pending_starts.clear();
    for (auto& ref : starts) {
        Component* c = ref.get();
        if (!c) continue;
        auto& st = EngineAccess::state(*c);
        // Cleared before the checks, so a component skipped here for being inactive can be queued
        // again by its next activation.
        st.start_queued = false;
        if (st.started || st.destroy_pending || !c->is_active_and_enabled()) continue;
        st.started = true;
        c->on_first_active();
    }

    run_physics();
    run_frame_calls();

    // 4. delayed calls that are due, then routines
    while (!in.delayed_calls.empty()) {
        auto it = in.delayed_calls.begin();
        // The map is sorted by due time first, so the first call not yet due ends the search.
        if (it->first.first > clock_.time) break;
        DelayedCall call = std::move(it->second);
        // Taken out before it runs, so the operation can schedule or change delayed calls without
        // disturbing this entry.
        in.delayed_calls.erase(it);
        Component* c = call.target.get();
        if (c && !EngineAccess::state(*c).destroy_pending && !c->object().destroying()) c->call(call.operation);
    }
    resume_routines();

    // 5. destructions, background loads, scene change
    while (!in.timed_destroys.empty() && in.timed_destroys.begin()->first <= clock_.time) {
        Object* o = in.timed_destroys.begin()->second.get();
        in.timed_destroys.erase(in.timed_destroys.begin());
        if (o) destroy(o);
    }
    flush_destroyed();
    update_async_load();
    apply_pending_scene();
}

void Engine::run_physics() {
    auto& in = *internals_;
    physics_accumulator_ += clock_.delta;
    int steps = 0;
    // With a fixed step of 0.02 and 0.05 accumulated, two steps run and about 0.01 stays for the
    // next frame, provided the cap allows two.
    while (physics_accumulator_ >= clock_.fixed_step && steps < max_physics_steps) {
        physics_accumulator_ -= clock_.fixed_step;
        ++steps;
        clock_.in_physics_step = true;
        // The size is read anew each time, so a component added during the step is still reached
        // in it. Null entries are components that were destroyed.
        for (std::size_t i = 0; i < in.physics_list.size(); ++i) {
            Component* c = in.physics_list[i];
            if (c && EngineAccess::state(*c).runnable()) c->on_physics_step();
        }
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->physics_step(clock_.fixed_step);
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->after_physics_step();
        clock_.in_physics_step = false;
    }
    // Time the cap could not step is dropped rather than carried into a spiral of catch-up steps.
    if (steps == max_physics_steps) physics_accumulator_ = std::min<double>(physics_accumulator_, clock_.fixed_step);
}

void Engine::run_frame_calls() {
    auto& in = *internals_;
    // The count is fixed up front: components added by these calls get their first on_frame in the
    // next frame.
    for (std::size_t i = 0, n = in.frame_list.size(); i < n; ++i) {
        Component* c = in.frame_list[i];
        if (c && EngineAccess::state(*c).runnable()) c->on_frame();
    }
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->frame(clock_.delta);
}

}  // namespace eng
