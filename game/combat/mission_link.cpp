/*
 * Reaches the mission objects by kind name and reads or calls them through their registered
 * declarations, so combat needs none of their headers. GameManagerLink::find has to run first: it
 * fills the manager and its state field together, and the other methods do nothing useful until
 * then.
 */
#include "game/combat/mission_link.h"

namespace game {

namespace {
constexpr std::string_view manager_kind = "GameManager";
constexpr std::string_view controller_kind = "GameplayController";
}  // namespace

void GameManagerLink::find(eng::Engine& engine) {
    if (manager_) return;
    eng::Component* m = engine.find_component(manager_kind);
    manager_ = m;
    // Field lookup happens once per manager found, which leaves level_over with only a read.
    state_ = m ? m->type()->field("gameState") : nullptr;
    if (m && !state_)
        engine.log().warning("GameManager on \"" + m->object().path() + "\" declares no gameState; enemies never see the level end");
}

bool GameManagerLink::level_over() const {
    const eng::Component* m = manager_.get();
    if (!m || !state_) return false;
    // Scene files spell the state by name; a manager that writes numbers is read by value.
    const eng::Value v = state_->write(*m, nullptr);
    if (v.is_string()) return v.as_string() == "Failed" || v.as_string() == "Completed";
    return v.is_int() && (v.as_int() == 2 || v.as_int() == 3);
}

void GameManagerLink::updateTerroristKills() const {
    if (eng::Component* m = manager_.get()) m->call("updateTerroristKills");
}

bool call_level_failed(eng::Engine& engine, eng::Object* controller) {
    eng::Component* c = controller ? controller->get_component(controller_kind) : nullptr;
    if (!c) c = engine.find_component(controller_kind);
    // False covers both no controller anywhere and a call that itself reports false.
    return c && c->call("LevelFailed");
}

}  // namespace game
