#pragma once
// Sums of authored or saved values (targets, bullets, cash) are computed wide and kept in int range, so
// a value an older build or a hand-edited store left cannot wrap around.
#include <algorithm>
#include <climits>

namespace game {

inline int saturate(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

}  // namespace game
