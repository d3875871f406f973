#pragma once
// The base of every behaviour on a scene object. A component overrides only the lifecycle calls it needs;
// the engine notices which ones at compile time and keeps frame and physics lists of just those.
//
// Order of calls (see Engine for the frame loop):
//   on_created      once, when its object is first active in the hierarchy (at scene load: after every
//                   component of the scene has its configured field values)
//   on_enabled      each time it becomes active and enabled
//   on_first_active once, before its first frame or physics call
//   on_physics_step each fixed physics step;  on_trigger_* / on_collision_enter after each step
//   on_frame        each frame
//   on_disabled     each time it stops being active and enabled (deactivation, disable, destruction)
//   on_destroyed    once, when it or its object is destroyed (only if on_created ran)
// Override these as public members.
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/engine/value.h"

namespace eng {

class Object;
class Engine;
class Collider;
struct Collision;
struct ComponentType;
struct OperationInfo;

enum Hook : std::uint32_t {
    HookFrame = 1u << 0,
    HookPhysics = 1u << 1,
    HookTrigger = 1u << 2,
    HookCollision = 1u << 3,
};

namespace detail {
// Where a component stands in the engine's lifecycle; only the engine reads or writes it.
struct ComponentState {
    std::uint32_t hooks = 0;
    bool created = false;
    bool started = false;
    bool start_queued = false;
    bool enabled_called = false;  // on_enabled ran and on_disabled has not yet
    bool destroy_pending = false;
    std::int32_t frame_slot = -1;    // index in the engine's frame list, or -1
    std::int32_t physics_slot = -1;
    std::uint64_t serial = 0;  // the order of its addition among the engine's components (typed look-ups)
    // Gets frame and physics calls: started, and enabled on an active object (which is exactly when
    // on_enabled has run without a matching on_disabled), read without touching the object.
    bool runnable() const { return started && enabled_called; }
};
}  // namespace detail

class Component : public Referenceable {
public:
    Component() = default;
    ~Component() override;

    virtual void on_created() {}
    virtual void on_enabled() {}
    virtual void on_first_active() {}
    virtual void on_frame() {}
    virtual void on_physics_step() {}
    virtual void on_trigger_enter(Collider&) {}
    virtual void on_trigger_exit(Collider&) {}
    virtual void on_collision_enter(const Collision&) {}
    virtual void on_disabled() {}
    virtual void on_destroyed() {}

    Object& object() const { return *object_; }
    Engine& engine() const;
    // The registered kind of this component, or nullptr for an unregistered helper component.
    const ComponentType* type() const { return type_; }

    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    // Enabled and on an object that is active in the hierarchy.
    bool is_active_and_enabled() const;
    // It or its object has been destroyed and goes at the end of this frame.
    bool being_destroyed() const;

    // Delayed calls of a named operation of this component, on the scaled game clock. An unknown name
    // is logged and ignored. Pending calls are dropped when the object is destroyed.
    void invoke(std::string_view operation, float delay_seconds);
    // The same for an operation this code names: invoke(&GameplayController::levelfg, 3) will not
    // compile unless the member exists; the kind must declare it as an operation (else it is logged).
    template <class T, class R>
    void invoke(R (T::*operation)(), float delay_seconds) {
        static_assert(std::is_base_of_v<Component, T>, "a delayed call runs an operation of a component");
        invoke_member([operation](const std::any& member) {
            const auto* declared = std::any_cast<R (T::*)()>(&member);
            return declared && *declared == operation;
        }, delay_seconds);
    }
    void cancel_invoke(std::string_view operation);  // one name
    bool is_invoking(std::string_view operation) const;

    // Starts a waiting routine owned by this component: it runs at once until its first wait. On an
    // inactive object nothing runs and an empty handle is returned (with a log line).
    RoutineHandle start_routine(Routine routine);
    void stop_routine(const RoutineHandle& routine);
    void stop_all_routines();

    // Calls a named operation of this component with an optional argument. Returns false (and logs)
    // when the operation is unknown or the argument does not fit.
    bool call(std::string_view operation, const Value& argument = {});
    // The same for an operation already found in this component's kind (a binding resolved at load).
    bool call(const OperationInfo& operation, const Value& argument);

    // Warns about this component's object, with its kind's name as the prefix:
    //   Damage on "Level/Enemy/Head": no TerroristAI owns this part; its hits go nowhere
    // warn_once says each reason once per component, for faults that recur every frame or every hit.
    void warn(std::string_view reason) const;
    bool warn_once(std::string_view reason) const;

    // Destroyed on its own (not with its object) and gone at the end of this frame; look-ups skip it.
    bool destroy_pending() const { return state_.destroy_pending; }

private:
    void invoke_member(const std::function<bool(const std::any&)>& is_it, float delay_seconds);

    friend struct EngineAccess;  // the engine's bookkeeping, engine/access.h

    Object* object_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    detail::ComponentState state_;
};

// Which hooks a component type overrides, worked out at compile time.
template <class T>
constexpr std::uint32_t hooks_of() {
    std::uint32_t h = 0;
    if constexpr (!std::is_same_v<decltype(&T::on_frame), decltype(&Component::on_frame)>) h |= HookFrame;
    if constexpr (!std::is_same_v<decltype(&T::on_physics_step), decltype(&Component::on_physics_step)>)
        h |= HookPhysics;
    if constexpr (!std::is_same_v<decltype(&T::on_trigger_enter), decltype(&Component::on_trigger_enter)> ||
                  !std::is_same_v<decltype(&T::on_trigger_exit), decltype(&Component::on_trigger_exit)>)
        h |= HookTrigger;
    if constexpr (!std::is_same_v<decltype(&T::on_collision_enter), decltype(&Component::on_collision_enter)>)
        h |= HookCollision;
    return h;
}

}  // namespace eng
