#pragma once
// What bullets and arrows leave stuck in what they hit: a bullet hole sits on the surface as a child of
// the object hit, so it moves with it; an arrow sticks as a kinematic trigger until it is let go.
#include "platform/engine/component_type.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/player_package.h"

namespace fps {

class BulletHole : public StuckDecal {
public:
    // The object of the scene's effect pool (the ImpactEffects component's); empty: the scene root.
    eng::Ref<eng::Object> pool;

    void return_to_pool() override;
    static void describe(eng::TypeBuilder<BulletHole>& t);
};

class Arrow : public StuckArrow {
public:
    bool falling = false;

    void fall() override;
    static void describe(eng::TypeBuilder<Arrow>& t);
};

}  // namespace fps
