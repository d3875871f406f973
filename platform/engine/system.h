#pragma once
// An engine service that takes part in the frame loop (physics, navigation, animation, audio).
// Systems are engine-side; game code reaches their queries through the interfaces in platform/engine/.
namespace eng {

class Object;
class Component;

class System {
public:
    virtual ~System() = default;
    // Once per fixed step, after the components' physics calls; then the step's contact callbacks.
    virtual void physics_step(float /*step*/) {}
    virtual void after_physics_step() {}
    // Once per frame, after the components' frame calls.
    virtual void frame(float /*scaled_delta*/) {}
    // A component is about to be destroyed (its object may be going too).
    virtual void component_destroyed(Component&) {}
};

}  // namespace eng
