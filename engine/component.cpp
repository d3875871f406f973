/*
 * Gives a component its enabled switch, its warnings and calls to its operations by name, at once
 * or after a delay. Names are looked up in the component's type. invoke() stores the name in the
 * engine's delayed_calls, and the engine's frame later runs due entries through the same call()
 * that direct callers use, so failures end in a warning either way.
 */
#include "platform/engine/component.h"
#include "engine/access.h"

#include "engine/internals.h"
#include "platform/engine/component_type.h"

namespace eng {

Component::~Component() = default;

// Needs object_ to be set, unlike is_active_and_enabled(), which copes with null.
Engine& Component::engine() const { return object_->engine(); }

bool Component::is_active_and_enabled() const {
    return enabled_ && object_ && object_->active_in_hierarchy() && !state_.destroy_pending;
}

namespace {
std::string_view kind_prefix(const ComponentType* type) { return type ? std::string_view(type->name) : "Component"; }
}  // namespace

void Component::warn(std::string_view reason) const {
    engine().log().warn(kind_prefix(type_), object_->path(), reason);
}

bool Component::warn_once(std::string_view reason) const {
    return engine().log().warn_once(life_token(), kind_prefix(type_), object_->path(), reason);
}

bool Component::being_destroyed() const { return state_.destroy_pending || (object_ && object_->destroying()); }

// The flag changes even when the object is inactive or the component not yet created, but no
// callback runs then.
void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!object_ || !object_->active_in_hierarchy() || !state_.created) return;
    auto& in = EngineAccess::internals(engine());
    if (on) in.activate(*this);
    else if (state_.enabled_called) {
        // Cleared before the callback, so code that on_disabled() runs already finds the component
        // marked as not enabled. The test above keeps on_disabled() from running without an
        // earlier enabled call.
        state_.enabled_called = false;
        on_disabled();
    }
}

bool Component::call(std::string_view operation, const Value& argument) {
    const OperationInfo* op = type_ ? type_->operation(operation) : nullptr;
    if (!op) {
        warn("no operation \"" + std::string(operation) + "\"");
        return false;
    }
    return call(*op, argument);
}

bool Component::call(const OperationInfo& operation, const Value& argument) {
    std::string error;
    if (!operation.call(*this, argument, error)) {
        warn("cannot call \"" + operation.name + "\": " + error);
        return false;
    }
    return true;
}

void Component::invoke(std::string_view operation, float delay_seconds) {
    if (!type_ || !type_->operation(operation)) {
        warn("cannot schedule unknown operation \"" + std::string(operation) + "\"");
        return;
    }
    // NaN, infinite and negative delays all become 0, due at once.
    if (!std::isfinite(delay_seconds) || delay_seconds < 0) delay_seconds = 0;
    auto& in = EngineAccess::internals(engine());
    // The key is the due time, then a running number, so calls due at the same time run in the
    // order they were scheduled. The Ref lets the engine skip the call if the component is gone by
    // then.
    in.delayed_calls.emplace(std::make_pair(engine().time() + delay_seconds, in.next_seq++),
                             DelayedCall{Ref<Component>(this), std::string(operation)});
}

// Finds the declared operation whose member is_it accepts and schedules it by name; the first
// match wins.
void Component::invoke_member(const std::function<bool(const std::any&)>& is_it, float delay_seconds) {
    if (type_)
        for (const OperationInfo& op : type_->operations)
            if (op.member.has_value() && is_it(op.member)) return invoke(op.name, delay_seconds);
    warn("cannot schedule an operation that " + (type_ ? type_->name : std::string("this kind")) +
         " does not declare");
}

// Removes every pending call of this operation on this component. The engine takes an entry out
// before running it, so a running call is not among them.
void Component::cancel_invoke(std::string_view operation) {
    auto& calls = EngineAccess::internals(engine()).delayed_calls;
    for (auto it = calls.begin(); it != calls.end();)
        it = (it->second.target.get() == this && it->second.operation == operation) ? calls.erase(it) : std::next(it);
}

bool Component::is_invoking(std::string_view operation) const {
    for (auto& [key, call] : EngineAccess::internals(engine()).delayed_calls)
        if (call.target.get() == this && call.operation == operation) return true;
    return false;
}

}  // namespace eng
