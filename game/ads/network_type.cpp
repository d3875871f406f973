/*
 * Gives network identifiers a readable form for text output.
 */
#include "game/ads/network_type.h"

namespace game {

std::string to_string(NetworkType type) {
    switch (type) {
        case NetworkType::CustomeAds: return "CustomeAds";
        case NetworkType::ChartBoost: return "ChartBoost";
        case NetworkType::UnityAd: return "UnityAd";
        case NetworkType::Facebook: return "Facebook";
        case NetworkType::AppLovin: return "AppLovin";
        case NetworkType::Orgy: return "Orgy";
        case NetworkType::Ironsorce: return "Ironsorce";
    }
    // A scoped enum does not convert to an integer by itself, hence the cast; a value of 9 comes
    // out as "9".
    return std::to_string(static_cast<std::int32_t>(type));
}

}  // namespace game
