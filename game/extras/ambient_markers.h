#pragma once
// Ambient-effect markers: components without behaviour that tell the front end where ambient effects
// (birds, dust, fire smoke, insects) belong. AmbientEffectAnchor marks a spot; AmbientEffectMarker
// also names the effect by its identifier.
#include <string>

#include "platform/engine/all.h"

namespace game {

class AmbientEffectAnchor : public eng::Component {
public:
    static void describe(eng::TypeBuilder<AmbientEffectAnchor>& t) { t.name("AmbientEffectAnchor"); }
};

class AmbientEffectMarker : public eng::Component {
public:
    std::string identifier;
    static void describe(eng::TypeBuilder<AmbientEffectMarker>& t);
};

}  // namespace game
