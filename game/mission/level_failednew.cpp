/*
 * Sorts arrivals by the entrant's tag and passes them on to the level controller. After a reported
 * loss the flag a mutes further ones until the delayed abc clears it, while escape warnings ignore
 * the flag.
 */
#include "game/mission/level_failednew.h"

namespace game {

void levelFailednew::describe(eng::TypeBuilder<levelFailednew>& t) {
    t.name("levelFailednew");
    t.field("m_GameplayController", &levelFailednew::m_GameplayController);
    t.runtime("a", &levelFailednew::a);
    t.op("abc", &levelFailednew::abc);
}

void levelFailednew::on_first_active() { a = false; }

void levelFailednew::on_trigger_enter(eng::Collider& other) {
    const eng::Object& entrant = other.object();
    const bool fails = entrant.compare_tag("levelFailed");
    const bool escapes = entrant.compare_tag("objectEscaping");
    // Other entrants leave before the controller check, so they cannot set off its warning.
    if (!fails && !escapes) return;
    GameplayController* controller = m_GameplayController.get();
    if (!controller) {
        warn_once("m_GameplayController is not set; arrivals change nothing");
        return;
    }
    if (fails && !a) {
        controller->fail_because("The target got away");
        engine().log().info("LevelFailed");
        a = true;
        // A target arriving 10 seconds after a reported loss is ignored; one arriving at 30
        // seconds is reported again.
        invoke(&levelFailednew::abc, repeat_window);
    }
    if (escapes) controller->Escaping();
}

void levelFailednew::abc() { a = false; }

}  // namespace game
