/*
 * Switches a list of objects on or off together through two operations registered by name; empty
 * references are skipped, so the others still change.
 */
#include "platform/engine/activation.h"

#include "platform/engine/object.h"

namespace eng {

void Activation::describe(TypeBuilder<Activation>& t) {
    t.name("Activation");
    t.field("objects", &Activation::objects);
    t.op("activate", &Activation::activate);
    t.op("deactivate", &Activation::deactivate);
}

void Activation::activate() {
    for (auto& o : objects)
        if (o) o->set_active(true);
}

void Activation::deactivate() {
    for (auto& o : objects)
        if (o) o->set_active(false);
}

}  // namespace eng
