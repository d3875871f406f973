/*
 * Runs the jump as two routines joined by button calls. on_first_active starts opening_flight,
 * which waits for its timer or flight_skipped_ and ends by offering the jump button; jumpNow then
 * starts jump_and_fall, which gives the jumper a physics body and opens the parachute if nobody
 * has. The routines and buttons share openParachuteClick, which stops the timer from opening the
 * canopy a second time, and faller_, which tells on_frame whose height to show. Actors are found
 * by the tags "helicop" and "Flyer" and by child position, so the order of children in the scene
 * matters.
 */
#include "game/cutscenes/cut_scene_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/cutscenes/removeable_script.h"
#include "game/shared/scene_table.h"
#include "platform/engine/animation.h"
#include "platform/engine/physics.h"

namespace game {

namespace {
// Unset references are passed over, so a scene may leave out a button or camera.
void show(const eng::Ref<eng::Object>& o, bool on) {
    if (o) o->set_active(on);
}
void set_bool(eng::Object* o, const char* parameter, bool value) {
    if (auto* a = o ? o->get_component<eng::Animator>() : nullptr) a->set_bool(parameter, value);
}
// Child i of the active object with tag, or nullptr.
eng::Object* child_of_tagged(eng::Engine& e, const char* tag, std::size_t i) {
    eng::Object* o = e.find_with_tag(tag);
    return o && i < o->child_count() ? o->child(i) : nullptr;
}
}  // namespace

void CutSceneController::describe(eng::TypeBuilder<CutSceneController>& t) {
    t.name("CutSceneController");
    t.field("playerPositions", &CutSceneController::playerPositions);
    t.field("flyHelicopter", &CutSceneController::flyHelicopter);
    t.field("fadeImage", &CutSceneController::fadeImage);
    t.field("helicopterCamera", &CutSceneController::helicopterCamera);
    t.field("helicopter", &CutSceneController::helicopter);
    t.field("jumpButton", &CutSceneController::jumpButton);
    t.field("openParachuteBtn", &CutSceneController::openParachuteBtn);
    t.field("camera1", &CutSceneController::camera1);
    t.field("skipButton", &CutSceneController::skipButton);
    t.field("boost", &CutSceneController::boost);
    t.field("skip_flight_button", &CutSceneController::skip_flight_button);
    t.field("altitude_text", &CutSceneController::altitude_text);
    t.runtime("openParachuteClick", &CutSceneController::openParachuteClick);
    t.runtime("selectedLevel", &CutSceneController::selectedLevel);
    t.state("flight_skipped", &CutSceneController::flight_skipped_);
    t.state("faller", &CutSceneController::faller_);
    t.op("jumpNow", &CutSceneController::jumpNow);
    t.op("openParachuteButton", &CutSceneController::openParachuteButton);
    t.op("parachuteController", &CutSceneController::parachuteController);
    t.op("SkipButton", &CutSceneController::SkipButton);
    t.op("skip_flight", &CutSceneController::skip_flight);
}

void CutSceneController::on_first_active() {
    auto& prefs = engine().prefs();
    selectedLevel = prefs.get_int("SelectedLevel");
    start_routine(opening_flight());
    if (selectedLevel == 0) show(skipButton, false);
    else if (prefs.get_int("skip") == 1) show(skipButton, true);
    // Written after the check above, so the first visit does not yet see it and the button appears
    // from the next one.
    prefs.set_int("skip", 1);
}

eng::Object* CutSceneController::drop_point() const {
    const auto count = static_cast<int>(playerPositions.size());
    // An entry that is in range but empty also falls through to drop point 0. The count is signed
    // so that a negative level compares correctly.
    if (selectedLevel >= 0 && selectedLevel < count && playerPositions[selectedLevel]) return playerPositions[selectedLevel].get();
    // A level opened beyond the authored drop points (an unlock by video can do that) drops at the first.
    engine().log().warn("CutSceneController", object().path(),
                        "no drop point for level " + std::to_string(selectedLevel) + " (" + std::to_string(count) +
                            " authored); using drop point 0");
    // With no drop points at all the result is null, and opening_flight then makes no copy of the
    // helicopter.
    return count > 0 ? playerPositions[0].get() : nullptr;
}

eng::Routine CutSceneController::opening_flight() {
    // The end is a fixed moment, 25 s after the start; skip_flight only sets a flag, which this
    // wait notices at its next check.
    const double ends = engine().time() + 25.0;
    co_await eng::wait_until([this, ends] { return flight_skipped_ || engine().time() >= ends; });
    show(skip_flight_button, false);
    set_bool(fadeImage.get(), "fade", true);
    co_await eng::wait_seconds(1.0f);
    set_bool(fadeImage.get(), "fade", false);
    show(flyHelicopter, true);
    if (eng::Object* point = drop_point(); point && flyHelicopter)
        engine().instantiate(flyHelicopter.get(), point->position(), point->rotation());
    show(jumpButton, true);
    // Child 1 of the "helicop" object is the jumper; jump_and_fall takes the same child.
    set_bool(child_of_tagged(engine(), "helicop", 1), "idle", true);
    show(helicopterCamera, false);
    show(helicopter, false);
    show(camera1, false);
}

void CutSceneController::jumpNow() {
    // Hiding the button keeps further presses from starting the routine again and adding another
    // body to the jumper.
    show(jumpButton, false);
    show(openParachuteBtn, true);
    start_routine(jump_and_fall());
}

eng::Routine CutSceneController::jump_and_fall() {
    eng::Object* jumper = child_of_tagged(engine(), "helicop", 1);
    if (jumper) {
        auto* body = jumper->add_component<eng::RigidBody>();
        body->drag = 1.0f;
        body->freeze_rotation = true;  // falls upright, so the view that follows it does not spin
        // From here on on_frame shows this object's altitude.
        faller_ = jumper;
        // Once enabled, RemoveableScript sets the body's drag each frame: 1.0, the same as above,
        // or 0.3 while boost is held.
        if (auto* landing = jumper->get_component<RemoveableScript>()) landing->set_enabled(true);
        set_bool(jumper, "jump", true);
    }
    // The jumper may be gone after the wait, so it is held by reference and asked for again;
    // set_bool accepts null.
    eng::Ref<eng::Object> held(jumper);
    co_await eng::wait_seconds(0.4f);
    set_bool(held.get(), "helifly", true);
    co_await eng::wait_seconds(1.0f);
    if (eng::Object* seat = child_of_tagged(engine(), "helicop", 2)) seat->set_active(false);
    if (eng::Object* fall = child_of_tagged(engine(), "Flyer", 0)) fall->set_active(true);
    co_await eng::wait_seconds(20.0f);
    if (!openParachuteClick) openParachuteButton();
}

void CutSceneController::openParachuteButton() {
    openParachuteClick = true;
    show(openParachuteBtn, false);
    show(boost, true);
    eng::Object* flyer = engine().find_with_tag("Flyer");
    // Detached before the helicopter is switched off, because deactivating a parent also hides the
    // children under it.
    if (flyer) flyer->set_parent(nullptr);
    if (eng::Object* heli = engine().find_with_tag("helicop")) heli->set_active(false);
    if (!flyer) return;
    if (eng::Object* canopy = flyer->child_count() > 1 ? flyer->child(1) : nullptr) {
        canopy->set_active(true);
        // The canopy has to leave flyer before flyer is deactivated below, or it would vanish with
        // it.
        canopy->set_parent(nullptr);
        // The altitude is now read from the canopy, which stays active and carries the rest of the
        // descent.
        faller_ = canopy;
    }
    flyer->set_active(false);
}

void CutSceneController::parachuteController() {
    if (!openParachuteClick) openParachuteButton();
}

void CutSceneController::skip_flight() { flight_skipped_ = true; }

void CutSceneController::on_frame() {
    eng::Object* faller = faller_.get();
    if (!faller || !faller->active_in_hierarchy()) {
        if (altitude_text) altitude_text->object().set_active(false);
        return;
    }
    // Height counts from y = 0 and does not go below zero: a y of 121.3 gives 120.4, shown as 120
    // m.
    const float metres = std::max(0.0f, faller->position().y - 0.9f);  // the figure's feet
    // On the ground under the canopy there is nothing left to hold or to read.
    const bool landed = openParachuteClick && metres < 0.5f;
    // Landing needs an open parachute and a height under 0.5, that is a y below 1.4. This comes
    // before the text check so that the boost button is hidden even without an altitude text.
    if (landed) show(boost, false);
    if (!altitude_text) return;
    altitude_text->object().set_active(!landed);
    altitude_text->text = "Altitude " + std::to_string(std::lround(metres)) + " m";
}

// Leaves the whole cut scene for the level loading scene, whereas skip_flight only shortens the
// opening.
void CutSceneController::SkipButton() { scene_table::load(engine(), scene_table::level_loading); }

}  // namespace game
