#pragma once
// Switches scene objects on and off from the scene's own wiring, as an editor wires "set active" to a
// button or to a frame of an animation: activate() turns every object of objects on, deactivate()
// turns them off. Objects that are gone are skipped. An enemy's death cry is wired so: its Dead
// animation state switches on the child that carries the cry.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/ref.h"

namespace eng {

class Object;

class Activation : public Component {
public:
    std::vector<Ref<Object>> objects;

    void activate();
    void deactivate();
    static void describe(TypeBuilder<Activation>& t);
};

}  // namespace eng
