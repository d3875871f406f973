/*
 * Puts several ad services behind one interface, so a caller can load, test and show an
 * interstitial without knowing whose it is. NetworkFactory::Network picks the adapter, which lives
 * in its class's _instance. The adapters built on a kit fetch its pointer afresh on each call and
 * test it for null, so a service that has no kit does nothing and never becomes ready through its
 * own calls. Readiness is either a hasAd flag or a question put to the kit.
 */
#include "game/ads/ad_networks.h"

#include "game/ads/ads_config.h"
#include "game/ads/main_thread.h"
#include "platform/ad_kits.h"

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
    // The switch has no default, so a compiler can warn when an enumerator is added without a
    // name. A value such as 42 ends up here and gives "42".
    return std::to_string(static_cast<std::int32_t>(type));
}

// --- N_CustomAds

N_CustomAds& N_CustomAds::Instance() { return _instance.get_or_create(); }

void N_CustomAds::LoadAds() {
    if (hasAd) return;
    promo.LoadAdsInters();
    hasAd = true;
}

void N_CustomAds::ShowAds() {
    // Cleared before the display starts, so a LoadAds made during it is neither refused nor undone
    // afterwards.
    hasAd = false;
    promo.DisplayAds();
}

// --- N_ChartBoost

N_ChartBoost& N_ChartBoost::Instance() { return _instance.get_or_create(); }

void N_ChartBoost::LoadAds() {
    // Nothing here sets the flag, so repeated calls ask the kit again until the cached event has
    // set it.
    if (hasAd) return;
    if (auto* kit = kits::ad_kits().chartboost) kit->cache_interstitial(kits::ChartboostKit::default_location);
}

void N_ChartBoost::ShowAds() {
    hasAd = false;
    if (auto* kit = kits::ad_kits().chartboost) kit->show_interstitial(kits::ChartboostKit::default_location);
}

// --- N_UnityAds

N_UnityAds& N_UnityAds::Instance() { return _instance.get_or_create(); }

void N_UnityAds::ShowAds() {
    if (auto* kit = kits::ad_kits().vendor_ads) kit->show(kits::VendorAdsKit::default_placement, nullptr);
}

bool N_UnityAds::IsAviableIntersitial() {
    auto* kit = kits::ad_kits().vendor_ads;
    // hasAd is only a snapshot of the latest question; ShowAds neither reads nor clears it.
    hasAd = kit && kit->is_ready(kits::VendorAdsKit::default_placement);
    return hasAd;
}

// --- N_FacebookAds

N_FacebookAds& N_FacebookAds::Instance(eng::Object* gameObject) {
    N_FacebookAds& adapter = _instance.get_or_create();
    adapter._gameobject = gameObject;
    return adapter;
}

void N_FacebookAds::LoadAds() {
    // A load still under way does not count as ready, so calling again before the answer replaces
    // the pending object with a new one.
    if (hasAd) return;
    auto* kit = kits::ad_kits().audience_network;
    if (!kit) return;
    // The replaced object is released; an answer it still sends is ignored below.
    _facebookAd = kit->create_interstitial(AdsConfig::FacebookAdID);
    // The callback captures this number instead of the adapter, which may be gone when the answer
    // comes. If object 1 is replaced by object 2, current_object_ is 2 and a late answer from 1 is
    // dropped.
    const std::uint64_t number = current_object_ = ++objects_made_;
    if (eng::Object* owner = _gameobject.get()) _facebookAd->register_with(*owner);
    _facebookAd->set_on_loaded(on_main_thread(std::function<void()>([number] {
        // Instance rebinds the adapter on each call, so the present owner is passed back in to
        // keep the binding as it was.
        if (_instance && _instance->current_object_ == number) Instance(_instance->_gameobject.get()).hasAd = true;
    })));
    // A failure leaves hasAd false, so the next LoadAds simply makes a new object.
    _facebookAd->set_on_failed([](std::string) {});
    // Loading starts only after both handlers are set, so an immediate answer is not lost.
    _facebookAd->load();
}

void N_FacebookAds::ShowAds() {
    hasAd = false;
    // The object stays held after the show, until the next load replaces it.
    if (_facebookAd) _facebookAd->show();
}

// --- N_AppLovin

N_AppLovin& N_AppLovin::Instance() {
    // ini runs only in the call that creates the adapter; later calls return the existing one.
    if (!_instance) _instance.emplace().ini();
    return *_instance;
}

void N_AppLovin::ini() {
    if (auto* kit = kits::ad_kits().applovin) kit->initialise();
}

void N_AppLovin::LoadAds() {
    auto* kit = kits::ad_kits().applovin;
    if (kit && !kit->has_preloaded_interstitial()) kit->preload_interstitial();
}

void N_AppLovin::ShowAds() {
    // Readiness is not tested here; asking IsAviableIntersitial first is left to the caller.
    if (auto* kit = kits::ad_kits().applovin) kit->show_interstitial();
}

bool N_AppLovin::IsAviableIntersitial() {
    auto* kit = kits::ad_kits().applovin;
    return kit && kit->has_preloaded_interstitial();
}

// --- N_IronSorce

N_IronSorce& N_IronSorce::Instance() {
    if (!_instance) _instance.emplace().ini();
    return *_instance;
}

void N_IronSorce::ini() {
    if (auto* kit = kits::ad_kits().ironsource) kit->init(AdsConfig::IronSource, {kits::IronSourceAdUnit::Interstitial});
}

void N_IronSorce::LoadAds() {
    auto* kit = kits::ad_kits().ironsource;
    if (kit && !kit->is_interstitial_ready()) kit->load_interstitial();
}

void N_IronSorce::ShowAds() {
    if (auto* kit = kits::ad_kits().ironsource) kit->show_interstitial();
}

bool N_IronSorce::IsAviableIntersitial() {
    auto* kit = kits::ad_kits().ironsource;
    return kit && kit->is_interstitial_ready();
}

// --- NetworkFactory

IAds& NetworkFactory::Network(NetworkType type, eng::Object* gameObject) {
    switch (type) {
        case NetworkType::ChartBoost: return N_ChartBoost::Instance();
        case NetworkType::UnityAd: return N_UnityAds::Instance();
        case NetworkType::Facebook: return N_FacebookAds::Instance(gameObject);
        case NetworkType::AppLovin: return N_AppLovin::Instance();
        case NetworkType::Ironsorce: return N_IronSorce::Instance();
        // These leave the switch and share the final return with values outside the enumeration,
        // so the caller always gets a usable adapter. It must not delete it, since _instance owns
        // it.
        case NetworkType::CustomeAds:
        case NetworkType::Orgy: break;
    }
    return N_CustomAds::Instance();
}

}  // namespace game
