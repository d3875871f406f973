// Waiting routines: starting, waiting, resuming and ending them.
#include <algorithm>
#include <exception>

#include "engine/internals.h"
#include "engine/access.h"

namespace eng {

// The rethrow inside the try block recovers the exception's type, so that what() can be logged.
// Nothing leaves this function, so the caller of resume sees a routine that stopped, not an
// exception.
void Routine::promise_type::unhandled_exception() {
    // Routines run inside the frame loop; an escaping exception must not take the game down with it.
    if (engine) {
        try {
            throw;
        } catch (const std::exception& e) {
            engine->log().error(std::string("waiting routine failed: ") + e.what());
        } catch (...) {
            engine->log().error("waiting routine failed");
        }
    }
}

// Stores the wait in the routine's promise, where resume_routines tests it, and turns a duration
// into a deadline on the matching clock. With time at 10, wait_seconds(2) arrives with until = 2
// and is stored as 12. The promise's engine must already be set, which start_routine does before
// the first resume.
void WaitAwaiter::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.wait = std::move(wait);
    Engine* e = p.engine;
    switch (p.wait.kind) {
        case RoutineWait::Kind::ScaledUntil: p.wait.until += e->time(); break;
        case RoutineWait::Kind::RealUntil: p.wait.until += e->real_time(); break;
        // resume_routines asks for a frame greater than this one, so the routine cannot go on
        // within the same frame.
        case RoutineWait::Kind::NextFrame: p.wait.frame = e->clock().frame; break;
        default: break;
    }
}

namespace {
WaitAwaiter make(RoutineWait w) { return WaitAwaiter{std::move(w)}; }
// NaN, infinity, zero and negative values all become 0, which makes the deadline the current time:
// the routine still suspends, but is ready at its next check.
double finite_or_zero(float s) { return std::isfinite(s) && s > 0 ? s : 0.0; }
}  // namespace

WaitAwaiter wait_seconds(float s) { return make({.kind = RoutineWait::Kind::ScaledUntil, .until = finite_or_zero(s)}); }
WaitAwaiter wait_real_seconds(float s) { return make({.kind = RoutineWait::Kind::RealUntil, .until = finite_or_zero(s)}); }
WaitAwaiter next_frame() { return make({.kind = RoutineWait::Kind::NextFrame}); }
WaitAwaiter wait_until(std::function<bool()> condition) {
    return make({.kind = RoutineWait::Kind::Condition, .condition = std::move(condition)});
}
WaitAwaiter wait_for(std::shared_ptr<const AsyncLoad> load) {
    return make({.kind = RoutineWait::Kind::Load, .load = std::move(load)});
}
WaitAwaiter wait_for(RoutineHandle routine) {
    auto status = routine.status();
    // Polls the status shared with the other routine, so the answer stays available after that
    // routine's table entry is gone. A handle without a status counts as ended.
    return wait_until([status] { return !status || status->done; });
}

// Starts the child as a routine of its own on the parent's component, which runs it up to its
// first wait. Returning false resumes the parent at once; returning true leaves it suspended until
// the child's status says done.
bool Routine::Awaiter::await_suspend(Handle parent) {
    Component* owner = parent.promise().owner;
    RoutineHandle h = owner ? owner->start_routine(std::move(child)) : RoutineHandle();
    if (h.done()) return false;  // the child ended at once: carry straight on
    auto status = h.status();
    // Starting the child may have grown the routine table, but the parent's promise lives in its
    // coroutine frame and has not moved.
    parent.promise().wait = {.kind = RoutineWait::Kind::Condition,
                             .condition = [status] { return status->done; }};
    return true;
}

namespace {
// Runs routine i until its next wait and reports whether it has ended. The table may grow while it
// runs (it may start others), so the entry is found again by index afterwards.
bool step(std::vector<RoutineEntry>& table, std::size_t i) {
    Routine::Handle h = table[i].handle;
    // While this is set, destroy_routine_frames_of leaves the frame alone, even if the routine's
    // own code leads there.
    table[i].running = true;
    h.resume();
    table[i].running = false;
    return h.done();
}

// Ends an entry without removing it. Waiters and handles learn of the end through the status, and
// the emptied handle marks the entry for erasing at the end of a resume_routines pass.
void finish(RoutineEntry& e) {
    e.status->done = true;
    if (e.handle) e.handle.destroy();
    e.handle = {};
}
}  // namespace

// Runs the routine up to its first wait before returning, so its opening code executes inside this
// call. An invalid routine, an inactive object or a pending destruction gives an empty handle, and
// none of the routine's code runs from here.
RoutineHandle Component::start_routine(Routine routine) {
    if (!routine.valid()) return {};
    if (!object_ || !object_->active_in_hierarchy() || state_.destroy_pending) {
        if (object_)
            warn("cannot start a routine on an inactive object");
        return {};
    }
    auto& in = EngineAccess::internals(engine());
    // From here the table entry is responsible for the coroutine frame, and finish destroys it.
    Routine::Handle h = routine.release();
    h.promise().engine = &engine();
    h.promise().owner = this;
    auto status = h.promise().status;
    in.routines.push_back({h, this, status});
    std::size_t index = in.routines.size() - 1;
    // The routine may have ended, or been told to stop, during this first run; either way its
    // frame goes now.
    if (step(in.routines, index) || status->stop_requested) {
        finish(in.routines[index]);
        in.routines_dirty = true;
    }
    return RoutineHandle(status);
}

void Component::stop_routine(const RoutineHandle& routine) { routine.stop(); }

void Component::stop_all_routines() { EngineAccess::internals(engine()).stop_routines_of(this); }

// Only marks the routines. Those that are waiting are finished by the next resume_routines pass
// without running again.
void Engine::Internals::stop_routines_of(const Component* c) {
    for (auto& r : routines)
        if (r.owner == c && r.handle) r.status->stop_requested = true;
}

void Engine::Internals::destroy_routine_frames_of(const Component* c) {
    // Destroying a coroutine that is not suspended is undefined behaviour, so a running one is
    // skipped. Entries are emptied, not erased, because a loop further up the call stack may be
    // using their indexes.
    for (auto& r : routines)
        if (r.owner == c && r.handle && !r.running) finish(r);
    routines_dirty = true;
}

void Engine::resume_routines() {
    auto& in = *internals_;
    // The count is fixed at the start: routines started during the pass have already run to their
    // first wait and are not checked until the next pass. Nothing is erased before the loop ends,
    // so index i keeps meaning the same entry.
    for (std::size_t i = 0, n = in.routines.size(); i < n; ++i) {
        if (!in.routines[i].handle) continue;
        // Copied out because step may grow the table and move its entries.
        auto status = in.routines[i].status;
        bool ready = false;
        if (!status->stop_requested) {
            const RoutineWait& w = in.routines[i].handle.promise().wait;
            switch (w.kind) {
                case RoutineWait::Kind::None: ready = true; break;
                case RoutineWait::Kind::ScaledUntil: ready = clock_.time >= w.until; break;
                case RoutineWait::Kind::RealUntil: ready = clock_.real_time >= w.until; break;
                case RoutineWait::Kind::NextFrame: ready = clock_.frame > w.frame; break;
                // An empty condition counts as met, as does a missing load below, so neither can
                // hold a routine forever.
                case RoutineWait::Kind::Condition: ready = !w.condition || w.condition(); break;
                case RoutineWait::Kind::Load: ready = !w.load || w.load->done(); break;
                case RoutineWait::Kind::Routine: ready = true; break;
            }
        }
        // A stop requested beforehand ends the routine without resuming it. The status is read
        // again after step because the routine may have been stopped while it ran.
        if (status->stop_requested || (ready && (step(in.routines, i) || status->stop_requested))) {
            finish(in.routines[i]);
            in.routines_dirty = true;
        }
    }
    if (in.routines_dirty) {
        in.routines.erase(std::remove_if(in.routines.begin(), in.routines.end(), [](auto& r) { return !r.handle; }),
                          in.routines.end());
        in.routines_dirty = false;
    }
}

}  // namespace eng
