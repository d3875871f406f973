#pragma once
// Sums of saved balances and prices. Saved values can be anything an older build or a hand-edited store
// left, so a sum saturates at the ends of int instead of wrapping round.
#include <algorithm>
#include <climits>

namespace game {

inline int saturated_sum(long long a, long long b) { return static_cast<int>(std::clamp(a + b, (long long)INT_MIN, (long long)INT_MAX)); }

}  // namespace game
