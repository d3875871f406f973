#pragma once
// The horse's ride button as the player's ride-zone detector shows it: implemented by combat's
// HorseController, found with engine.find_component<RideButton>().
namespace game {

class RideButton {
public:
    virtual ~RideButton() = default;
    // Shows or hides the button (and says so when there is none).
    virtual void setRideButton(bool shown) = 0;
};

}  // namespace game
