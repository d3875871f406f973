#pragma once
// A scene binding: what a button click, a slider change or an animation event calls, wired in the
// scene as an editor would: a target object, a component kind on it, an operation of that kind, and
// an optional constant argument. A dynamic binding passes the sender's value (a slider's new value)
// instead of the constant.
//
// The target is named one of three ways: "target", an object of the file, resolved when the scene is
// read; or, for an object the game makes while it runs (a copy of a template), "target_name" (a name
// or path, as Engine::find takes it) or "target_tag", resolved among the active objects each time the
// binding fires:
//   {"target_name": "Canopy", "component": "RemoveableScript", "operation": "OnPointerDown"}
#include <string>

#include "platform/engine/field_codec.h"
#include "platform/engine/ref.h"
#include "platform/engine/value.h"

namespace eng {

class Component;
class Object;
struct OperationInfo;

struct Binding {
    Ref<Object> target;
    std::string component;  // registered kind name; empty: every component of target that has operation
    std::string operation;
    Value argument;         // constant argument, or null for none
    bool dynamic = false;   // pass the sender's value instead of argument
    std::string target_name;  // found when the binding fires
    std::string target_tag;   // found when the binding fires

    static void describe(RecordBuilder<Binding>& r) {
        r.name("binding");
        r.field("target", &Binding::target);
        r.field("target_name", &Binding::target_name);
        r.field("target_tag", &Binding::target_tag);
        r.field("component", &Binding::component);
        r.field("operation", &Binding::operation);
        r.field("argument", &Binding::argument);
        r.field("dynamic", &Binding::dynamic);
    }
    // A binding read with a target must name a kind on it that has the operation, and a constant
    // argument that fits it, so a misspelt wiring is refused when the scene is read, not when clicked.
    // One found when it fires must name a registered kind that has the operation (or, without a kind,
    // an operation some kind has), with an argument that fits. A binding names its target one way.
    static bool check(const Binding& b, std::string& error);
    // Whether the target is found when the binding fires.
    bool late_target() const { return !target_name.empty() || !target_tag.empty(); }

    // What a binding with a named kind calls, found when it is read (check) so that a click does not
    // look the kind and the operation up by name again; found anew if the target has changed since.
    mutable Ref<Component> resolved_component;
    mutable const OperationInfo* resolved_operation = nullptr;
};

// Calls the binding (with sender_value when it is dynamic). A target that is gone or not there now, a
// kind that is not on it or an unknown operation is logged and skipped.
void call_binding(const Binding& b, const Value& sender_value = {});

}  // namespace eng
