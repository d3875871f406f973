#pragma once
// Switches the level between walking and riding. Mounting parks the first-person objects ("FPS Camera",
// "FPS Player", "FPS Weapons") inside three holders and hides them, hides the shooting HUD and shows
// the rider, the horse camera and the horse's controls; dismounting shows the player again at the
// object named "PlayerPosition", restores the HUD, stops the horse and shows a look-around hint for
// three seconds. The player's ride-zone detector shows the ride button through setRideButton.
#include "game/shared/ride_button.h"
#include "platform/engine/all.h"
#include "platform/engine/ui.h"

namespace game {

class HorseController : public eng::Component, public RideButton {
public:
    static constexpr float hint_seconds = 3.0f;

    // True while the player rides.
    static inline bool horseSelect = false;

    eng::Ref<eng::Object> fpsCanvas;
    eng::Ref<eng::Object> HorseCamera;
    eng::Ref<eng::Object> HorseControlls;
    eng::Ref<eng::Object> rideButton;
    eng::Ref<eng::Object> jumpButton;
    eng::Ref<eng::Object> fpsMainCam;
    eng::Ref<eng::Object> fpsPlayer;
    eng::Ref<eng::Object> fpsWeapons;
    eng::Ref<eng::Object> horseRider;
    eng::Ref<eng::Object> HorseModel;
    eng::Ref<eng::Image> mouseLookImg;
    eng::Ref<eng::Object> miniPlayerCam;
    eng::Ref<eng::Object> miniHorseCam;

    void HorseControlsEnable();
    void HorseControlsDisable();
    eng::Routine imageFade();
    // Shows or hides rideButton (the ride-zone detector's call).
    void setRideButton(bool shown) override;

    void on_created() override;
    void on_destroyed() override;
    static void describe(eng::TypeBuilder<HorseController>& t);

private:
    void show(const eng::Ref<eng::Object>& o, bool shown, const char* field);
    // Shows or hides the first child of a holder.
    void show_first_child(const eng::Ref<eng::Object>& holder, bool shown, const char* field);
    void park(const char* name, const eng::Ref<eng::Object>& holder, const char* field);
};

}  // namespace game
