/*
 * An entering collider is filtered by tag, then by the fired_ latch, and after that the bound
 * calls run in list order.
 */
#include "game/mission/level_event_trigger.h"

namespace game {

void LevelEventTrigger::describe(eng::TypeBuilder<LevelEventTrigger>& t) {
    t.name("LevelEventTrigger");
    t.field("entrantTag", &LevelEventTrigger::entrantTag);
    t.field("events", &LevelEventTrigger::events);
    t.field("once", &LevelEventTrigger::once);
    t.state("fired", &LevelEventTrigger::fired_);
}

void LevelEventTrigger::on_trigger_enter(eng::Collider& other) {
    if (!other.object().compare_tag(entrantTag)) return;
    if (once && fired_) return;
    // Set before the calls run, so while once is set, an entry raised from inside one of them
    // cannot start the list again.
    fired_ = true;
    engine().log().info("level event \"" + object().path() + "\" fired by \"" + other.object().path() + "\"");
    for (const eng::Binding& b : events) eng::call_binding(b);
}

}  // namespace game
