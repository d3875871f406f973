#include "platform/engine/binding.h"

#include "platform/engine/component_type.h"
#include "platform/engine/engine.h"

namespace eng {

void call_binding(const Binding& b, const Value& sender_value) {
    const Value& arg = b.dynamic ? sender_value : b.argument;
    Object* target = b.target.get();
    if (!target) {
        if (Engine* e = Engine::current())
            e->log().warning("binding to \"" + b.operation + "\" has no target object (it may have been destroyed)");
        return;
    }
    if (b.component.empty()) {
        if (target->send(b.operation, arg) == 0)
            target->engine().log().warning("binding: no component on \"" + target->path() + "\" has \"" + b.operation +
                                           "\"");
        return;
    }
    Component* c = target->get_component(b.component);
    if (!c) {
        target->engine().log().warning("binding: \"" + target->path() + "\" has no " + b.component);
        return;
    }
    c->call(b.operation, arg);
}

}  // namespace eng
