#pragma once
// The Chartboost kit as the game calls it: cache and show the interstitial of a named location, and
// hear when one is cached or fails to load. Handlers run on the kit's own thread.
#include <functional>
#include <string>
#include <string_view>

namespace kits {

// Why an interstitial could not be loaded.
enum class ChartboostError { Internal, InternetUnavailable, NetworkFailure, NoAdFound };

inline std::string_view chartboost_error_name(ChartboostError e) {
    switch (e) {
        case ChartboostError::Internal: return "Internal";
        case ChartboostError::InternetUnavailable: return "InternetUnavailable";
        case ChartboostError::NetworkFailure: return "NetworkFailure";
        case ChartboostError::NoAdFound: return "NoAdFound";
    }
    return "Unknown";
}

class ChartboostKit {
public:
    static constexpr std::string_view default_location = "Default";
    using CachedHandler = std::function<void(std::string location)>;
    using FailedHandler = std::function<void(std::string location, ChartboostError error)>;

    virtual ~ChartboostKit() = default;
    virtual void cache_interstitial(std::string_view location) = 0;
    virtual void show_interstitial(std::string_view location) = 0;
    // Each returns an id for unsubscribe(); a handler already on its way may still run once after it.
    virtual int subscribe_interstitial_cached(CachedHandler handler) = 0;
    virtual int subscribe_interstitial_failed(FailedHandler handler) = 0;
    virtual void unsubscribe(int id) = 0;
};

}  // namespace kits
