// Creation, activation and destruction of objects and components.
#include <algorithm>
#include <limits>

#include "engine/internals.h"
#include "engine/access.h"

#include <utility>
#include "platform/engine/component_type.h"

namespace eng {

// Slides the live entries forward in order and rewrites their slots, which leave_lists uses as
// indexes. For [A, null, B], B moves from slot 2 to 1 and the list shrinks to two.
void Engine::Internals::compact(std::vector<Component*>& list, std::int32_t detail::ComponentState::*slot) {
    std::size_t out = 0;
    for (Component* c : list)
        if (c) {
            EngineAccess::state(*c).*slot = static_cast<std::int32_t>(out);
            list[out++] = c;
        }
    list.resize(out);
}

void Engine::Internals::queue_start(Component& c) {
    auto& st = EngineAccess::state(c);
    // A component disabled and enabled again before its start is queued once, and one that has
    // started is not queued again.
    if (st.started || st.start_queued) return;
    st.start_queued = true;
    pending_starts.emplace_back(&c);
}

// Each flag is set before its callback, so a nested activation from inside on_created or
// on_enabled cannot make the same call twice.
void Engine::Internals::activate(Component& c) {
    auto& st = EngineAccess::state(c);
    if (st.destroy_pending) return;
    if (!st.created) {
        st.created = true;
        c.on_created();
    }
    // on_created may have deactivated the object, disabled or destroyed the component.
    if (st.destroy_pending || !c.object().active_in_hierarchy() || !c.enabled() || st.enabled_called) return;
    st.enabled_called = true;
    c.on_enabled();
    queue_start(c);
}

// on_disabled goes only to a component that had on_enabled, but its routines are stopped either
// way.
void Engine::Internals::deactivate(Component& c) {
    auto& st = EngineAccess::state(c);
    if (st.enabled_called) {
        st.enabled_called = false;
        c.on_disabled();
    }
    stop_routines_of(&c);
}

void Engine::Internals::add_tagged(Object& o) {
    auto it = tagged.find(o.tag());
    if (it == tagged.end()) it = tagged.emplace(o.tag(), std::vector<Object*>{}).first;
    auto& list = it->second;
    // A new object has the highest order and lands at the end; an older object given this tag
    // later lands in the middle, which keeps look-ups in creation order.
    const auto at = std::upper_bound(list.begin(), list.end(), &o,
                                     [](const Object* a, const Object* b) { return a->order() < b->order(); });
    list.insert(at, &o);
}

// Looks under the object's present tag, so it must run before that tag is changed.
void Engine::Internals::remove_tagged(Object& o) {
    auto it = tagged.find(o.tag());
    if (it == tagged.end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), &o), list.end());
    if (list.empty()) tagged.erase(it);
}

Object* Engine::create_object(std::string name, Object* parent) {
    auto& in = *internals_;
    // Orders only rise and both lists are appended together, so owned and objects_ stay sorted and
    // parallel. flush_destroyed relies on this for its binary search and its shared index.
    auto obj = std::make_unique<Object>(*this, std::move(name), in.next_order++);
    Object* raw = obj.get();
    in.owned.push_back(std::move(obj));
    objects_.push_back(raw);
    in.add_tagged(*raw);
    if (parent && parent->alive() && !parent->destroying()) raw->set_parent(parent, false);
    if (in.build_depth > 0) in.build_objects.push_back(raw);
    return raw;
}

void Engine::on_component_added(Component& c) {
    auto& in = *internals_;
    std::uint32_t hooks = EngineAccess::state(c).hooks;
    auto& st = EngineAccess::state(c);
    // Listing by kind and in the frame and physics lists happens at once even during a build; only
    // activation waits for end_build.
    in.add_kind(c);
    if (hooks & HookFrame) {
        st.frame_slot = static_cast<std::int32_t>(in.frame_list.size());
        in.frame_list.push_back(&c);
    }
    if (hooks & HookPhysics) {
        st.physics_slot = static_cast<std::int32_t>(in.physics_list.size());
        in.physics_list.push_back(&c);
    }
    if (in.build_depth > 0) {
        Object& o = c.object();
        // Components of objects made in this batch are collected from the objects themselves in
        // end_build, so only those added to older objects are noted here.
        if (std::find(in.build_objects.begin(), in.build_objects.end(), &o) == in.build_objects.end())
            in.build_components.push_back(&c);
        return;
    }
    if (c.object().active_in_hierarchy()) in.activate(c);
}

void Engine::begin_build() { ++internals_->build_depth; }

void Engine::end_build() {
    auto& in = *internals_;
    if (in.build_depth == 0) return;
    // Builds nest, and only the outermost end activates anything.
    if (--in.build_depth > 0) return;
    // The batch is taken out before any callback runs, so a callback can open a build of its own
    // on empty lists.
    auto objects = std::move(in.build_objects);
    auto extra = std::move(in.build_components);
    in.build_objects.clear();
    in.build_components.clear();
    // Refs are gathered before the first activation because a callback may destroy components
    // further down. Components added by callbacks are not missed: the depth is 0 by now, so
    // on_component_added activates them itself.
    std::vector<Ref<Component>> order;
    for (Object* o : objects)
        for (auto& c : o->components()) order.emplace_back(c.get());
    for (Component* c : extra) order.emplace_back(c);
    for (auto& ref : order) {
        Component* c = ref.get();
        if (c && c->object().active_in_hierarchy()) in.activate(*c);
    }
}

IterationGuard::IterationGuard(Object& walked) : walked_(walked), engine_(walked.engine()) {
    ++EngineAccess::walked(walked_);
    ++EngineAccess::internals(engine_).walks;
}

IterationGuard::~IterationGuard() {
    --EngineAccess::walked(walked_);
    auto& in = EngineAccess::internals(engine_);
    if (--in.walks > 0) return;
    // A deferred change may start walks and defer more; those run here too, in order.
    while (!in.after_walks.empty()) {
        // Taking the batch out leaves after_walks empty, so a change that defers another appends
        // to a fresh vector, not to the one being looped over.
        auto changes = std::exchange(in.after_walks, {});
        for (auto& change : changes) change();
    }
}

// This only queues. With no walk under way, the change waits until the next guard ends.
void IterationGuard::defer(Engine& engine, std::function<void()> change) {
    EngineAccess::internals(engine).after_walks.push_back(std::move(change));
}

// Walks the subtree whose active-in-hierarchy state may have changed and tells its components.
void Engine::on_activation_changed(Object& object) {
    auto& in = *internals_;
    bool parent_active = !object.parent() || object.parent()->active_in_hierarchy();
    bool now = parent_active && object.active_self();
    // If this object's state is unchanged, nothing below it can have changed through it, so the
    // walk stops. Switching off a child of an inactive parent ends here.
    if (now == object.active_in_hierarchy()) return;
    // Written before the callbacks, because activate checks it and the children work out their own
    // state from it.
    EngineAccess::set_active_in_hierarchy(object, now);
    IterationGuard guard(object);
    // Components of an object in the current batch are left to end_build, but its children are
    // still walked below.
    if (in.build_depth == 0 || std::find(in.build_objects.begin(), in.build_objects.end(), &object) == in.build_objects.end()) {
        // Components added by these calls are told when they are added.
        auto& comps = EngineAccess::components(object);
        for (std::size_t i = 0, n = comps.size(); i < n; ++i) {
            Component& c = *comps[i];
            if (EngineAccess::state(c).destroy_pending) continue;
            // If an earlier on_enabled switched the object off again, neither branch applies and
            // the remaining components are left alone.
            if (now && object.active_in_hierarchy()) in.activate(c);
            else if (!now) in.deactivate(c);
        }
    }
    // Children parented here by these calls took their state when they arrived; none leaves meanwhile.
    auto& children = EngineAccess::children(object);
    for (std::size_t i = 0, n = children.size(); i < n; ++i)
        if (children[i]->alive()) on_activation_changed(*children[i]);
}

// A component on its way out gets no more frame or physics calls, even in the frame it was destroyed.
void Engine::Internals::leave_lists(Component& c) {
    auto& st = EngineAccess::state(c);
    if (st.frame_slot >= 0) frame_list[static_cast<std::size_t>(st.frame_slot)] = nullptr;
    if (st.physics_slot >= 0) physics_list[static_cast<std::size_t>(st.physics_slot)] = nullptr;
    // Clearing the slots matters because this runs twice for a component: at destroy and again in
    // destroy_component_now. A stale slot could by then belong to another component after compact.
    st.frame_slot = st.physics_slot = -1;
    lists_dirty = true;
}

void Engine::destroy(Object* object, float delay) {
    if (!object || !object->alive()) return;
    // A delayed request is only filed under its due time on the game clock: at time 10 with delay
    // 2.5 it is filed under 12.5. Zero or a negative delay marks the object now.
    if (delay > 0) {
        internals_->timed_destroys.emplace(clock_.time + delay, Ref<Object>(object));
        return;
    }
    if (object->destroying()) return;
    std::vector<Object*> subtree{object};
    // Walked by index because the vector grows as children are appended. The whole subtree is
    // marked, but only its top is queued, as destroy_tree collects the rest again.
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        Object* o = subtree[i];
        EngineAccess::mark_destroying(*o);
        for (auto& c : o->components()) internals_->leave_lists(*c);
        for (Object* ch : o->children()) subtree.push_back(ch);
    }
    internals_->destroy_queue.emplace_back(object);
}

void Engine::destroy(Component* component) {
    if (!component || !component->alive() || EngineAccess::state(*component).destroy_pending) return;
    EngineAccess::state(*component).destroy_pending = true;
    internals_->leave_lists(*component);
    internals_->component_destroy_queue.emplace_back(component);
}

void Engine::keep_across_loads(Object* object) {
    if (!object || !object->alive()) return;
    // The mark goes on the root, so a call for a child marks the top of its tree and not the child
    // itself.
    object->root().persistent = true;
}

// The callbacks mirror what the component was told before: one never activated gets neither
// on_disabled nor on_destroyed. leave_lists also sets lists_dirty, without which compact_kinds
// would not run for the hole that remove_kind leaves.
void Engine::destroy_component_now(Component& c) {
    auto& in = *internals_;
    auto& st = EngineAccess::state(c);
    st.destroy_pending = true;
    if (st.enabled_called) {
        st.enabled_called = false;
        c.on_disabled();
    }
    if (st.created) c.on_destroyed();
    in.destroy_routine_frames_of(&c);
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->component_destroyed(c);
    in.leave_lists(c);
    in.remove_kind(c);
}

void Engine::destroy_tree(Object& object) {
    EngineAccess::mark_destroying(object);
    // Disabled and destroyed calls for the whole subtree first, while every object still exists.
    std::vector<Object*> subtree{&object};
    for (std::size_t i = 0; i < subtree.size(); ++i)
        for (Object* ch : subtree[i]->children()) subtree.push_back(ch);
    for (Object* o : subtree) {
        EngineAccess::mark_destroying(*o);
        for (std::size_t i = 0; i < o->components().size(); ++i) destroy_component_now(*o->components()[i]);
    }
    // Only the top is unlinked from its parent here; links inside the subtree are cleared in
    // flush_destroyed.
    if (Object* p = object.parent()) {
        auto& siblings = EngineAccess::children(*p);
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
        EngineAccess::set_parent(object, nullptr);
    }
    // Killed only after all callbacks have run, so those still see every object of the tree alive.
    // The memory goes later, in flush_destroyed.
    for (Object* o : subtree) {
        for (auto& c : EngineAccess::components(*o)) EngineAccess::kill(*c);
        EngineAccess::kill(*o);
        internals_->first_dead_order = std::min(internals_->first_dead_order, o->order());
    }
    // The dead objects leave the engine's lists in flush_destroyed, once for all trees destroyed
    // together: a pass over every object per tree made a scene unload quadratic.
}

void Engine::flush_destroyed() {
    auto& in = *internals_;
    // Callbacks may destroy more things, so rounds repeat until both queues are empty. Each queue
    // is moved out first, so new requests go to the next round.
    while (!in.destroy_queue.empty() || !in.component_destroy_queue.empty()) {
        auto comps = std::move(in.component_destroy_queue);
        in.component_destroy_queue.clear();
        for (auto& ref : comps) {
            Component* c = ref.get();
            // A component of a dying object is left to destroy_tree, which gives it its calls
            // along with the rest of the tree.
            if (!c || c->object().destroying()) continue;
            destroy_component_now(*c);
            auto& list = EngineAccess::components(c->object());
            // Searched only after the callbacks, which may have added components and moved the
            // positions.
            auto pos = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
            if (pos != list.end()) list.erase(pos);
        }
        auto objs = std::move(in.destroy_queue);
        in.destroy_queue.clear();
        for (auto& ref : objs)
            if (Object* o = ref.get()) destroy_tree(*o);
        if (!objs.empty()) {
            // Both lists are in creation order: only the part from the oldest dead object on is walked,
            // which for the short-lived objects of a fight (shots' effects) is a short tail.
            auto from = std::lower_bound(objects_.begin(), objects_.end(), in.first_dead_order,
                                         [](const Object* o, std::uint64_t order) { return o->order() < order; });
            // owned runs parallel to objects_, so one index serves both. With orders 1 to 100 all
            // present and 97 the oldest dead, skip is 96.
            const auto skip = from - objects_.begin();
            in.first_dead_order = std::numeric_limits<std::uint64_t>::max();
            auto dead = [](Object* o) { return !o->alive(); };
            // Tags are dropped while the dead objects still exist, and objects_ is purged before
            // owned frees them, since both steps read through the pointers.
            for (auto i = from; i != objects_.end(); ++i)
                if (dead(*i)) in.remove_tagged(**i);
            objects_.erase(std::remove_if(from, objects_.end(), dead), objects_.end());
            // Unlike a remove_if, the partition keeps the dead objects intact at the end, where
            // their child links can still be cleared. Being stable, it also keeps the living in
            // creation order.
            auto it = std::stable_partition(in.owned.begin() + skip, in.owned.end(), [](auto& o) { return o->alive(); });
            // Children are owned by the engine, not by their parent, so clear links before the objects go.
            for (auto i = it; i != in.owned.end(); ++i) EngineAccess::children(*(*i)).clear();
            in.owned.erase(it, in.owned.end());
        }
    }
    if (in.lists_dirty) {
        in.compact(in.frame_list, &detail::ComponentState::frame_slot);
        in.compact(in.physics_list, &detail::ComponentState::physics_slot);
        in.compact_kinds();
        in.lists_dirty = false;
    }
}

// The result is a separate vector in creation order, so a caller may create or destroy objects
// while looping over it. Inactive and dying roots are included.
std::vector<Object*> Engine::roots() const {
    std::vector<Object*> out;
    for (Object* o : objects_)
        if (!o->parent()) out.push_back(o);
    return out;
}

}  // namespace eng
