#pragma once
// What the rewards of a fully watched video change in the saved progress. The screens that show the
// rewards (level selection, gun store) call these and then refresh what they show; the rewarded video
// calls them itself when its screen is gone, so a watched video always pays.
#include <string_view>

#include "game/shared/saturate.h"
#include "game/shared/saved_keys.h"
#include "platform/engine/prefs.h"

namespace game::rewards {

// Reward cash of a video watched for money.
inline constexpr int video_cash = 100;

// One more open level, without a cap (a video may open more levels than the mission has).
inline void unlock_one_more_level(eng::Prefs& prefs) {
    const int total = saturate(static_cast<long long>(prefs.get_int(keys::TotalLevels)) + 1);
    prefs.write_together([&] {
        prefs.set_int(keys::TotalLevels, total);
        prefs.set_int(keys::unLockLevels, saturate(total + 1LL));
    });
}

inline void add_cash(eng::Prefs& prefs, int amount) {
    prefs.set_int(keys::TotalCash, saturate(static_cast<long long>(prefs.get_int(keys::TotalCash)) + amount));
}

// A gun's ownership flag, one of keys::MP5, AK47, M4Rifle, Shotgun, SniperRifle.
inline void grant_gun(eng::Prefs& prefs, std::string_view key) { prefs.set_int(key, 1); }

}  // namespace game::rewards
