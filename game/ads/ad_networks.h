#pragma once
// The interstitial sources the waterfall works through: the adapter interface, the network identifiers,
// the six adapters, each a process-wide singleton created on first use (ProcessLocal), and the factory
// that turns an identifier into its adapter.
#include <array>
#include <cstdint>
#include <string>

#include "game/ads/crosspromo.h"
#include "game/ads/process_state.h"
#include "platform/ads_audience_network.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"

namespace game {

// What the waterfall asks of every interstitial source.
class IAds {
public:
    virtual ~IAds() = default;
    // One-time SDK initialisation (empty for most sources).
    virtual void ini() = 0;
    // Starts fetching an interstitial unless one is ready; returns at once.
    virtual void LoadAds() = 0;
    virtual void ShowAds() = 0;
    virtual bool IsAviableIntersitial() = 0;
};

// The identifiers of the ad sources, as saved settings and the waterfall name them.
enum class NetworkType : std::int32_t {
    CustomeAds = 0,
    ChartBoost = 1,
    UnityAd = 2,
    Facebook = 3,
    AppLovin = 4,
    Orgy = 5,
    Ironsorce = 6,
};
constexpr auto enum_names(NetworkType) {
    return std::array{eng::EnumName{"CustomeAds", 0}, eng::EnumName{"ChartBoost", 1}, eng::EnumName{"UnityAd", 2},
                      eng::EnumName{"Facebook", 3},   eng::EnumName{"AppLovin", 4},   eng::EnumName{"Orgy", 5},
                      eng::EnumName{"Ironsorce", 6}};
}

// The name as the game writes it ("Facebook"); a value outside the list as its number.
std::string to_string(NetworkType type);

// The makers' own custom-ads service as an interstitial source. It counts as ready from the moment it
// was asked to load until the next show, whether or not the bridge found an ad: the last resort.
class N_CustomAds : public IAds {
public:
    static N_CustomAds& Instance();

    void ini() override {}
    void LoadAds() override;
    void ShowAds() override;
    bool IsAviableIntersitial() override { return hasAd; }

    bool hasAd = false;
    static inline crosspromo promo;
    static inline ProcessLocal<N_CustomAds> _instance;
};

// Chartboost as an interstitial source, always at its default location. Its flag is set by the
// waterfall's handler of Chartboost's cached event (LoadsAds), never by the adapter itself.
class N_ChartBoost : public IAds {
public:
    static N_ChartBoost& Instance();

    void ini() override {}
    void LoadAds() override;
    void ShowAds() override;
    bool IsAviableIntersitial() override { return hasAd; }

    bool hasAd = false;
    static inline ProcessLocal<N_ChartBoost> _instance;
};

// The engine vendor's ad service as an interstitial source: it fetches by itself, so loading does
// nothing; the readiness question refreshes the flag.
class N_UnityAds : public IAds {
public:
    static N_UnityAds& Instance();

    void ini() override {}
    void LoadAds() override {}
    void ShowAds() override;
    bool IsAviableIntersitial() override;

    bool hasAd = false;
    static inline ProcessLocal<N_UnityAds> _instance;
};

// Facebook Audience Network as an interstitial source. Each load creates a new interstitial object,
// registered with the scene object of the adapter's most recent caller; only the current object's
// load counts, so an answer from one it replaced cannot mark an unloaded ad as ready.
class N_FacebookAds : public IAds {
public:
    // Binds the adapter to gameObject on every call, not only the first.
    static N_FacebookAds& Instance(eng::Object* gameObject);
    void setGameOject(eng::Object* gameobject) { _gameobject = gameobject; }

    void ini() override {}
    void LoadAds() override;
    void ShowAds() override;
    bool IsAviableIntersitial() override { return hasAd; }

    bool hasAd = false;
    std::unique_ptr<kits::AudienceInterstitial> _facebookAd;
    eng::Ref<eng::Object> _gameobject;
    static inline ProcessLocal<N_FacebookAds> _instance;

private:
    // Numbers the interstitial objects across the process, so a late answer finds out whether its
    // object is still the current one (also across a new adapter).
    static inline std::uint64_t objects_made_ = 0;
    std::uint64_t current_object_ = 0;
};

// AppLovin as an interstitial source, default zone. It keeps no flag: the SDK is asked every time.
class N_AppLovin : public IAds {
public:
    // The first call creates the adapter and initialises the SDK.
    static N_AppLovin& Instance();

    void ini() override;
    void LoadAds() override;
    void ShowAds() override;
    bool IsAviableIntersitial() override;

    static inline ProcessLocal<N_AppLovin> _instance;
};

// IronSource as an interstitial source. It keeps no flag: the SDK is asked every time.
class N_IronSorce : public IAds {
public:
    // The first call creates the adapter and initialises the SDK.
    static N_IronSorce& Instance();

    // Initialises the SDK with AdsConfig::IronSource for the interstitial unit only.
    void ini() override;
    void LoadAds() override;
    void ShowAds() override;
    bool IsAviableIntersitial() override;

    static inline ProcessLocal<N_IronSorce> _instance;
};

// Turns a network identifier into its adapter; anything without an adapter of its own (Orgy, values
// outside the list) gets the custom-ads adapter.
class NetworkFactory {
public:
    // gameObject binds the Facebook adapter; the others ignore it.
    static IAds& Network(NetworkType type, eng::Object* gameObject);
};

}  // namespace game
