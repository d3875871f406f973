#include "game/cutscenes/cut_scene_controller.h"

#include "game/cutscenes/removeable_script.h"
#include "game/shared/scene_table.h"
#include "platform/engine/animation.h"
#include "platform/engine/physics.h"

namespace game {

namespace {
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
    t.state("openParachuteClick", &CutSceneController::openParachuteClick);
    t.state("selectedLevel", &CutSceneController::selectedLevel);
    t.op("jumpNow", &CutSceneController::jumpNow);
    t.op("openParachuteButton", &CutSceneController::openParachuteButton);
    t.op("parachuteController", &CutSceneController::parachuteController);
    t.op("SkipButton", &CutSceneController::SkipButton);
}

void CutSceneController::on_first_active() {
    auto& prefs = engine().prefs();
    selectedLevel = prefs.get_int("SelectedLevel");
    start_routine(opening_flight());
    if (selectedLevel == 0) show(skipButton, false);
    else if (prefs.get_int("skip") == 1) show(skipButton, true);
    prefs.set_int("skip", 1);
}

eng::Object* CutSceneController::drop_point() const {
    const auto count = static_cast<int>(playerPositions.size());
    if (selectedLevel >= 0 && selectedLevel < count && playerPositions[selectedLevel]) return playerPositions[selectedLevel].get();
    // A level opened beyond the authored drop points (an unlock by video can do that) drops at the first.
    engine().log().warn("CutSceneController", object().path(),
                        "no drop point for level " + std::to_string(selectedLevel) + " (" + std::to_string(count) +
                            " authored); using drop point 0");
    return count > 0 ? playerPositions[0].get() : nullptr;
}

eng::Routine CutSceneController::opening_flight() {
    co_await eng::wait_seconds(25.0f);
    set_bool(fadeImage.get(), "fade", true);
    co_await eng::wait_seconds(1.0f);
    set_bool(fadeImage.get(), "fade", false);
    show(flyHelicopter, true);
    if (eng::Object* point = drop_point(); point && flyHelicopter)
        engine().instantiate(flyHelicopter.get(), point->position(), point->rotation());
    show(jumpButton, true);
    set_bool(child_of_tagged(engine(), "helicop", 1), "idle", true);
    show(helicopterCamera, false);
    show(helicopter, false);
    show(camera1, false);
}

void CutSceneController::jumpNow() {
    show(jumpButton, false);
    show(openParachuteBtn, true);
    start_routine(jump_and_fall());
}

eng::Routine CutSceneController::jump_and_fall() {
    eng::Object* jumper = child_of_tagged(engine(), "helicop", 1);
    if (jumper) {
        jumper->add_component<eng::RigidBody>()->drag = 1.0f;
        if (auto* landing = jumper->get_component<RemoveableScript>()) landing->set_enabled(true);
        set_bool(jumper, "jump", true);
    }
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
    if (flyer) flyer->set_parent(nullptr);
    if (eng::Object* heli = engine().find_with_tag("helicop")) heli->set_active(false);
    if (!flyer) return;
    if (eng::Object* canopy = flyer->child_count() > 1 ? flyer->child(1) : nullptr) {
        canopy->set_active(true);
        canopy->set_parent(nullptr);
    }
    flyer->set_active(false);
}

void CutSceneController::parachuteController() {
    if (!openParachuteClick) openParachuteButton();
}

void CutSceneController::SkipButton() { scene_table::load(engine(), scene_table::level_loading); }

}  // namespace game
