#pragma once
// The engine's own way into the bookkeeping that the headers under platform/engine/ keep private:
// lifecycle state, raw hierarchy edits and the engine's internal lists. Only engine/ includes this.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"

namespace eng {

struct EngineAccess {
    // --- components
    static detail::ComponentState& state(Component& c) { return c.state_; }
    static const detail::ComponentState& state(const Component& c) { return c.state_; }
    static void kill(Component& c) { c.mark_dead(); }
    static void attach(Component& c, Object* object, const ComponentType* type, std::uint32_t hooks) {
        c.object_ = object;
        c.type_ = type;
        c.state_.hooks = hooks;
    }

    // --- objects
    static std::vector<std::unique_ptr<Component>>& components(Object& o) { return o.components_; }
    static std::vector<Object*>& children(Object& o) { return o.children_; }
    static void set_parent(Object& o, Object* parent) {
        o.parent_ = parent;
        o.note_pose_change();
    }
    static void set_active_flags(Object& o, bool self, bool in_hierarchy) {
        o.active_self_ = self;
        o.active_in_hierarchy_ = in_hierarchy;
    }
    static void set_active_in_hierarchy(Object& o, bool v) { o.active_in_hierarchy_ = v; }
    static void mark_destroying(Object& o) { o.destroying_ = true; }
    static void kill(Object& o) { o.mark_dead(); }
    static int& walked(Object& o) { return o.walked_; }
    static void attach_component(Object& o, std::unique_ptr<Component> c, std::type_index cpp_type,
                                 std::uint32_t hooks, const ComponentType* type) {
        o.attach_component(std::move(c), cpp_type, hooks, type);
    }

    // --- the engine
    static Engine::Internals& internals(Engine& e) { return *e.internals_; }
    static void component_added(Engine& e, Component& c) { e.on_component_added(c); }
    static void activation_changed(Engine& e, Object& o) { e.on_activation_changed(o); }
};

// The engine's one guard for structural changes while it walks an object's components or children and
// calls out for each: additions are safe (the walk goes by index over the entries it started with, and
// removals from the component list wait for the end of the frame anyway), and taking a child out of a
// walked object's list is deferred until the outermost walk ends. Call sites need no copies.
class IterationGuard {
public:
    explicit IterationGuard(Object& walked);
    ~IterationGuard();
    IterationGuard(const IterationGuard&) = delete;
    IterationGuard& operator=(const IterationGuard&) = delete;

    // Whether a change to o's child list must wait, and the way to make it wait.
    static bool blocked(Object& o) { return EngineAccess::walked(o) > 0; }
    static void defer(Engine& engine, std::function<void()> change);

private:
    Object& walked_;
    Engine& engine_;
};

}  // namespace eng
