#pragma once
// The analytics event names, one constant table per area, and a component that reports an event of a
// table by its index to the log (no analytics service is wired in this build).
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/engine/all.h"

namespace game::analytics {

inline constexpr std::array<std::string_view, 6> level_events = {"level_start",  "level_complete", "level_failed",
                                                                 "level_replay", "level_continue", "level_pause"};
inline constexpr std::array<std::string_view, 4> store_events = {"store_open", "gun_bought", "player_bought",
                                                                 "not_enough_cash"};
inline constexpr std::array<std::string_view, 4> ad_events = {"interstitial_shown", "rewarded_started",
                                                              "rewarded_finished", "banner_shown"};

}  // namespace game::analytics

namespace game {

class AnalyticsEvents : public eng::Component {
public:
    enum class Table : std::int32_t { Level = 0, Store = 1, Ads = 2 };
    friend constexpr auto enum_names(Table) {
        return std::array{eng::EnumName{"Level", 0}, eng::EnumName{"Store", 1}, eng::EnumName{"Ads", 2}};
    }

    Table table = Table::Level;

    // Writes "analytics <name>"; an index outside the table is logged and skipped.
    void LogEvent(int index);
    std::span<const std::string_view> names() const;

    static void describe(eng::TypeBuilder<AnalyticsEvents>& t);
};

}  // namespace game
