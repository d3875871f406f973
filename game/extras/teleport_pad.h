#pragma once
// A teleport pad: whatever enters its trigger volume is moved to the other pad with the same
// identifier, 2 units above it. An arrival that lands in the other pad's volume is not sent back until
// it has left that volume.
#include <string>
#include <vector>

#include "platform/engine/all.h"
#include "platform/engine/physics.h"

namespace game {

class TeleportPad : public eng::Component {
public:
    static constexpr float arrival_height = 2.0f;

    std::string identifier;

    void on_trigger_enter(eng::Collider& other) override;
    void on_trigger_exit(eng::Collider& other) override;
    static void describe(eng::TypeBuilder<TeleportPad>& t);

    // What moves when a collider enters: the nearest object up from it that moves as a whole (a body,
    // a character or a navigation agent), or the collider's own object.
    static eng::Object& traveller(eng::Collider& entrant);

private:
    TeleportPad* partner() const;
    struct Arrival {
        eng::Ref<eng::Object> who;
        double time = 0;  // game clock when it was sent here
    };
    // Seconds after an arrival in which its entering this pad counts as the landing, not a new visit.
    static constexpr double landing_seconds = 1.0;
    std::vector<Arrival> arrived_;
};

}  // namespace game
