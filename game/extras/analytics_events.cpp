/*
 * Looks up an event name by table and index and writes it to the log.
 */
#include "game/extras/analytics_events.h"

#include <string>

namespace game {

void AnalyticsEvents::describe(eng::TypeBuilder<AnalyticsEvents>& t) {
    t.name("AnalyticsEvents");
    t.field("table", &AnalyticsEvents::table);
    t.op("LogEvent", &AnalyticsEvents::LogEvent);
}

// Level and any value outside the enum end at level_events, so the caller gets a filled table in
// each case.
std::span<const std::string_view> AnalyticsEvents::names() const {
    switch (table) {
        case Table::Store: return analytics::store_events;
        case Table::Ads: return analytics::ad_events;
        case Table::Level: break;
    }
    return analytics::level_events;
}

void AnalyticsEvents::LogEvent(int index) {
    const auto table_names = names();
    // Store has four names, so index 3 logs not_enough_cash and 4 is skipped.
    if (index < 0 || static_cast<std::size_t>(index) >= table_names.size()) {
        warn("no event " + std::to_string(index) + "; skipped");
        return;
    }
    engine().log().info("analytics " + std::string(table_names[static_cast<std::size_t>(index)]));
}

}  // namespace game
