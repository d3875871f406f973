#pragma once
// The player's ride-zone detector: standing in a trigger volume tagged "Ride" shows the horse's ride
// button, leaving it hides the button again.
#include "game/shared/link.h"
#include "game/shared/ride_button.h"
#include "platform/engine/all.h"
#include "platform/engine/physics.h"

namespace game {

class PlayerCollisionDetection : public eng::Component {
public:
    void on_first_active() override;
    void on_trigger_enter(eng::Collider& other) override;
    void on_trigger_exit(eng::Collider& other) override;
    static void describe(eng::TypeBuilder<PlayerCollisionDetection>& t);

private:
    void show_ride_button(eng::Collider& other, bool shown);

    // The scene's HorseController.
    Link<RideButton> horseController;
};

}  // namespace game
