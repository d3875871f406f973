/*
 * Calls an operation that a binding describes, and checks bindings ahead of such calls. The target
 * is either held directly or looked up by name or tag at each call; with no component named, the
 * operation is sent to the whole object. The component and operation found are cached in the
 * binding: Binding::check fills the cache for a direct target, and call_binding refreshes it when
 * it no longer fits. Problems during a call are logged and not reported to the caller.
 */
#include "platform/engine/binding.h"

#include "platform/engine/component_type.h"
#include "platform/engine/engine.h"

namespace eng {

namespace {
// Finds the component and the operation b names on target, and keeps them in b.
void resolve(const Binding& b, Object& target) {
    Component* c = target.get_component(b.component);
    b.resolved_component = c;
    // Null also when the component exists but lacks the operation; call_binding then calls by
    // name, which logs the failure.
    b.resolved_operation = c && c->type() ? c->type()->operation(b.operation) : nullptr;
}

// The object a late-resolved binding names, among the active objects now; nullptr (logged) without one.
Object* find_late_target(const Binding& b) {
    Engine* e = Engine::current();
    if (!e) return nullptr;
    // The name is used when both name and tag are set, though Binding::check refuses such a
    // binding.
    Object* found = b.target_name.empty() ? e->find_with_tag(b.target_tag) : e->find(b.target_name);
    if (!found)
        e->log().warn("Binding", "",
                      "\"" + b.operation + "\" found no active object " +
                          (b.target_name.empty() ? "tagged \"" + b.target_tag + "\"" : "named \"" + b.target_name + "\"") +
                          " to call");
    return found;
}
}  // namespace

void call_binding(const Binding& b, const Value& sender_value) {
    const Value& arg = b.dynamic ? sender_value : b.argument;
    Object* target = nullptr;
    if (b.late_target()) {
        // find_late_target has already logged the failure when an engine was there to do so.
        if (!(target = find_late_target(b))) return;
    } else if (!(target = b.target.get())) {
        if (Engine* e = Engine::current())
            e->log().warn("Binding", "", "\"" + b.operation + "\" has no target object (it may have been destroyed)");
        return;
    }
    if (b.component.empty()) {
        if (target->send(b.operation, arg) == 0)
            target->engine().log().warn("Binding", target->path(), "no component has \"" + b.operation + "\"");
        return;
    }
    Component* c = b.resolved_component.get();
    // A live cached component is not enough: a late lookup may find a different object than last
    // time, and the cached component would then belong to the old one.
    if (!c || &c->object() != target) {
        resolve(b, *target);
        c = b.resolved_component.get();
    }
    if (!c) {
        target->engine().log().warn("Binding", target->path(), "no " + b.component + " there");
        return;
    }
    if (b.resolved_operation)
        c->call(*b.resolved_operation, arg);
    else
        c->call(b.operation, arg);  // says that there is no such operation
}

namespace {
// The words fit into "takes ... argument", as in "takes a float argument" or "takes no argument".
const char* arg_name(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "no";
        case ArgKind::Bool: return "a bool";
        case ArgKind::Int: return "an int";
        case ArgKind::Float: return "a float";
        case ArgKind::String: return "a string";
        case ArgKind::Object: return "an object";
    }
    return "an";
}
}  // namespace

// Sets error only when it returns false. It first finds the operation's declaration by one of four
// routes, for a late or a direct target, with or without a component name, and then compares the
// argument with it.
bool Binding::check(const Binding& b, std::string& error) {
    const Object* target = b.target.get();
    // Each way that is set adds 1, so a target_name together with a target_tag gives 2 and is
    // refused.
    if ((b.target ? 1 : 0) + !b.target_name.empty() + !b.target_tag.empty() > 1) {
        error = "the binding names its target more than one way (one of target, target_name, target_tag)";
        return false;
    }
    if (!target && !b.late_target()) return true;  // calling it logs and does nothing; a file cannot hold a dangling target
    if (b.operation.empty()) {
        error = "the binding names no operation";
        return false;
    }
    const OperationInfo* op = nullptr;
    if (b.late_target()) {
        // The target is not there yet: the kind and the operation are checked against the declarations.
        if (b.component.empty()) {
            // With no component named, the first kind that declares the operation decides which
            // argument is expected.
            for (auto& t : Registry::global().types())
                if ((op = t->operation(b.operation))) break;
            if (!op) {
                error = "no component kind has an operation \"" + b.operation + "\"";
                return false;
            }
        } else {
            const ComponentType* kind = Registry::global().find(b.component);
            if (!kind) {
                error = "no component kind \"" + b.component + "\"";
                return false;
            }
            if (!(op = kind->operation(b.operation))) {
                error = b.component + " has no operation \"" + b.operation + "\"";
                return false;
            }
        }
    } else if (b.component.empty()) {
        // Here too the first component that has the operation supplies the declaration, although a
        // call sends to the object as a whole.
        for (auto& c : target->components())
            if (c->type() && (op = c->type()->operation(b.operation))) break;
        if (!op) {
            error = "no component on \"" + target->path() + "\" has an operation \"" + b.operation + "\"";
            return false;
        }
    } else {
        const Component* c = target->get_component(b.component);
        if (!c) {
            error = "\"" + target->path() + "\" has no component \"" + b.component + "\"";
            return false;
        }
        op = c->type()->operation(b.operation);
        if (!op) {
            error = b.component + " has no operation \"" + b.operation + "\"";
            return false;
        }
        // Fills the cache now, so the first call needs no lookup as long as the component lives.
        resolve(b, *b.target.get());
    }
    std::string where = "operation \"" + b.operation + "\" takes " + arg_name(op->arg) + " argument";
    if (b.dynamic) {
        // The sender's value is not known yet, so any operation that takes an argument passes; a
        // value that does not fit shows up at the call.
        if (op->arg != ArgKind::None) return true;
        error = where + ", so it cannot receive the sender's value";
        return false;
    }
    if (op->arg == ArgKind::None) {
        // A fixed argument for an operation that takes none is an error, not something to ignore.
        if (b.argument.is_null()) return true;
        error = where + ", but the binding gives one";
        return false;
    }
    std::string why;
    if (detail::convert_arg(op->arg, b.argument, why)) return true;
    error = where + ": " + why;
    return false;
}

}  // namespace eng
