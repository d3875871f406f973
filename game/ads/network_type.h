#pragma once
// The identifiers of the ad sources, as saved settings and the waterfall name them.
#include <cstdint>
#include <string>

namespace game {

enum class NetworkType : std::int32_t {
    CustomeAds = 0,
    ChartBoost = 1,
    UnityAd = 2,
    Facebook = 3,
    AppLovin = 4,
    Orgy = 5,
    Ironsorce = 6,
};

// The name as the game writes it ("Facebook"); a value outside the list as its number.
std::string to_string(NetworkType type);

}  // namespace game
