/*
 * Swaps the walking and riding sets of objects by switching them active or inactive.
 * HorseControlsEnable moves the first-person objects under their holders and hides each holder's
 * first child; HorseControlsDisable shows those same children, so it relies on the parking done at
 * the mount. A link that is not set is logged and passed over, so one missing object does not stop
 * the rest of the switch. Dismounting ends by starting imageFade, which runs on over the following
 * seconds.
 */
#include "game/combat/horse_controller.h"

#include "platform/engine/animation.h"

namespace game {

void HorseController::describe(eng::TypeBuilder<HorseController>& t) {
    t.name("HorseController");
    t.implements<RideButton>("RideButton");
    t.field("fpsCanvas", &HorseController::fpsCanvas);
    t.field("HorseCamera", &HorseController::HorseCamera);
    t.field("HorseControlls", &HorseController::HorseControlls);
    t.field("rideButton", &HorseController::rideButton);
    t.field("jumpButton", &HorseController::jumpButton);
    t.field("fpsMainCam", &HorseController::fpsMainCam);
    t.field("fpsPlayer", &HorseController::fpsPlayer);
    t.field("fpsWeapons", &HorseController::fpsWeapons);
    t.field("horseRider", &HorseController::horseRider);
    t.field("HorseModel", &HorseController::HorseModel);
    t.field("mouseLookImg", &HorseController::mouseLookImg);
    t.field("miniPlayerCam", &HorseController::miniPlayerCam);
    t.field("miniHorseCam", &HorseController::miniHorseCam);
    t.runtime("horseSelect", &HorseController::horseSelect);
    t.op("HorseControlsEnable", &HorseController::HorseControlsEnable);
    t.op("HorseControlsDisable", &HorseController::HorseControlsDisable);
    t.op("imageFade", &HorseController::imageFade);
    t.op("setRideButton", &HorseController::setRideButton);
}

// A new level scene starts on foot, whatever the last one ended with.
void HorseController::on_created() { horseSelect = false; }
// The flag is static and outlives the component, so a scene destroyed in the middle of a ride must
// not leave it true for other readers.
void HorseController::on_destroyed() { horseSelect = false; }

void HorseController::show(const eng::Ref<eng::Object>& o, bool shown, const char* field) {
    if (o) o->set_active(shown);
    else warn(std::string(field) + " is not set; skipped");
}

// Touches child 0 only, so the parked object has to be the holder's first child; further children
// keep their state.
void HorseController::show_first_child(const eng::Ref<eng::Object>& holder, bool shown, const char* field) {
    eng::Object* h = holder.get();
    if (!h) return;  // reported by park()
    if (h->child_count() == 0) {
        warn(std::string(field) + " holds nothing to " + (shown ? "show" : "hide"));
        return;
    }
    h->child(0)->set_active(shown);
}

// Runs on every mount. An object parked earlier is found again and given the same parent, so
// repeating it changes nothing about where it belongs.
void HorseController::park(const char* name, const eng::Ref<eng::Object>& holder, const char* field) {
    eng::Object* h = holder.get();
    if (!h) {
        warn(std::string(field) + " is not set; \"" + name + "\" stays where it is");
        return;
    }
    // Once parked (and hidden) the object is found among the inactive ones.
    eng::Object* o = engine().find_including_inactive(name);
    if (!o) {
        warn(std::string("no object named \"") + name + "\"; nothing parked in " + field);
        return;
    }
    o->set_parent(h, true);
}

void HorseController::HorseControlsEnable() {
    // All three are parked before anything is hidden: show_first_child needs a child in the
    // holder, and on an empty one it would only log a warning.
    park("FPS Camera", fpsMainCam, "fpsMainCam");
    park("FPS Player", fpsPlayer, "fpsPlayer");
    park("FPS Weapons", fpsWeapons, "fpsWeapons");
    show_first_child(fpsMainCam, false, "fpsMainCam");
    show_first_child(fpsPlayer, false, "fpsPlayer");
    show_first_child(fpsWeapons, false, "fpsWeapons");
    show(fpsCanvas, false, "fpsCanvas");
    show(horseRider, true, "horseRider");
    show(HorseCamera, true, "HorseCamera");
    show(HorseControlls, true, "HorseControlls");
    show(jumpButton, true, "jumpButton");
    show(rideButton, false, "rideButton");
    horseSelect = true;
}

void HorseController::HorseControlsDisable() {
    engine().prefs().set_int("StopRide", 1);
    show(horseRider, false, "horseRider");
    // Cleared before the first-person objects are shown, so code that runs when they become active
    // already reads false.
    horseSelect = false;
    show_first_child(fpsMainCam, true, "fpsMainCam");
    show_first_child(fpsPlayer, true, "fpsPlayer");
    show_first_child(fpsWeapons, true, "fpsWeapons");
    // Looked up among inactive objects too, so the player is found even if its holder is hidden,
    // and so is a marker below a hidden object.
    eng::Object* player = engine().find_including_inactive("FPS Player");
    eng::Object* spot = engine().find_including_inactive("PlayerPosition");
    // Moves the player only when both objects exist, and takes over the position but not the
    // rotation. When both are missing, the warning names "FPS Player" only.
    if (player && spot) player->set_position(spot->position());
    else warn(std::string("no object named \"") + (player ? "PlayerPosition" : "FPS Player") + "\"; the player is not moved");
    show(fpsCanvas, true, "fpsCanvas");
    show(HorseCamera, false, "HorseCamera");
    show(HorseControlls, false, "HorseControlls");
    show(jumpButton, false, "jumpButton");
    // A HorseModel that is not set and a model without an Animator both end in the warning below.
    if (eng::Animator* horse = HorseModel ? HorseModel->get_component<eng::Animator>() : nullptr) {
        // All four are cleared without asking which one is on; a movement still on at the dismount
        // would otherwise keep its flag.
        for (const char* p : {"Run", "Back", "TurnRight", "TurnLeft"}) horse->set_bool(p, false);
    } else {
        warn("HorseModel has no animator to stop");
    }
    start_routine(imageFade());
}

eng::Routine HorseController::imageFade() {
    // Held as a Ref and not as a plain pointer, because it is used again after the wait. The
    // animator has to sit on the image's own object.
    eng::Ref<eng::Animator> hint = mouseLookImg ? mouseLookImg->object().get_component<eng::Animator>() : nullptr;
    if (!hint) {
        warn("mouseLookImg has no animator; no look-around hint");
        co_return;
    }
    // The hint shows while its animation runs: its object is hidden the rest of the time.
    hint->object().set_active(true);
    hint->set_enabled(true);
    co_await eng::wait_seconds(hint_seconds);
    // Tested again because the object may have been destroyed during the wait, for instance with
    // its scene.
    if (hint) {
        hint->set_enabled(false);
        hint->object().set_active(false);
    }
}

// Changes the button alone and leaves horseSelect as it is; mounting hides the button by itself.
void HorseController::setRideButton(bool shown) { show(rideButton, shown, "rideButton"); }

}  // namespace game
