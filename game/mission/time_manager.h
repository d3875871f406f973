#pragma once
// A keyboard slow-motion switch: while Space is held the game runs at slowdownFactor (physics steps
// shrink with it); otherwise the time scale climbs back to 1 over slowdownLength real seconds.
// It lifts every lower time scale that way, 0 included, so it does not belong in a scene with a pause
// screen: it would unpause it.
#include "platform/engine/all.h"

namespace game {

class TimeManager : public eng::Component {
public:
    // The fixed physics step at time scale 1.
    static constexpr float base_fixed_step = 0.02f;

    float slowdownFactor = 0.25f;
    float slowdownLength = 2.0f;

    void on_frame() override;
    static void describe(eng::TypeBuilder<TimeManager>& t);
};

}  // namespace game
