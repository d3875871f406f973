/*
 * Entering and leaving a trigger volume both go through show_ride_button and differ only in the
 * flag passed on to the ride button, which is looked up at first activation.
 */
#include "game/mission/player_collision_detection.h"

namespace game {

void PlayerCollisionDetection::describe(eng::TypeBuilder<PlayerCollisionDetection>& t) {
    t.name("PlayerCollisionDetection");
    t.runtime("horseController", &PlayerCollisionDetection::horseController);
}

void PlayerCollisionDetection::on_first_active() { horseController.find(engine()); }

void PlayerCollisionDetection::on_trigger_enter(eng::Collider& other) { show_ride_button(other, true); }

void PlayerCollisionDetection::on_trigger_exit(eng::Collider& other) { show_ride_button(other, false); }

void PlayerCollisionDetection::show_ride_button(eng::Collider& other, bool shown) {
    // The tag is tested first, so the missing-controller warning can come only from a ride zone.
    if (!other.object().compare_tag("Ride")) return;
    RideButton* horse = horseController.get();
    if (!horse) {
        warn_once("no HorseController in the scene; no ride button");
        return;
    }
    horse->setRideButton(shown);
}

}  // namespace game
