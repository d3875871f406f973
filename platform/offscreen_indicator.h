#pragma once
// The off-screen indicator package: arrows at the screen edge pointing towards registered targets, each
// drawn as the indicator kind it was registered with (the game uses 0 for enemies, 1 for weapon
// pickups). The game reaches it as an engine service, engine.system<kits::OffscreenIndicator>(); with
// none installed there are no arrows and the game skips its calls.
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/engine/system.h"

namespace kits {

class OffscreenIndicator : public eng::System {
public:
    struct Target {
        eng::Ref<eng::Object> object;
        int kind = 0;
    };

    // Points an arrow at target while it is off screen. Registering a target again changes its kind.
    // A target that is destroyed drops out by itself.
    virtual void add_target(eng::Object& target, int kind) = 0;
    // Takes target's arrow away; a target that is not registered is ignored.
    virtual void remove_target(eng::Object& target) = 0;
    // The live targets, in the order they were first registered: the desktop front end draws the arrows of
    // those out of view, and the scene editor marks them all.
    virtual std::vector<Target> targets() const = 0;
};

}  // namespace kits
