/*
 * Loads one Facebook interstitial at a time and shows it, matching each load's answer to its
 * object by number.
 */
#include "game/ads/n_facebook_ads.h"

#include "game/ads/ads_config.h"
#include "game/ads/main_thread.h"
#include "platform/ad_kits.h"

namespace game {

N_FacebookAds& N_FacebookAds::Instance(eng::Object* gameObject) {
    if (!_instance) _instance = std::make_unique<N_FacebookAds>();
    _instance->_gameobject = gameObject;
    return *_instance;
}

void N_FacebookAds::LoadAds() {
    if (hasAd) return;
    auto* kit = kits::ad_kits().audience_network;
    if (!kit) return;
    // The replaced object is released; an answer it still sends is ignored below.
    _facebookAd = kit->create_interstitial(AdsConfig::FacebookAdID);
    // If object 1 is replaced by object 2, an answer carrying 1 no longer equals current_object_
    // and is ignored.
    const std::uint64_t number = current_object_ = ++objects_made_;
    if (eng::Object* owner = _gameobject.get()) _facebookAd->register_with(*owner);
    // Captures the number instead of this, because the adapter may be gone when the answer runs.
    _facebookAd->set_on_loaded(on_main_thread(std::function<void()>([number] {
        if (_instance && _instance->current_object_ == number) Instance(_instance->_gameobject.get()).hasAd = true;
    })));
    // hasAd stays false after a failure, so the next LoadAds() starts with a new object.
    _facebookAd->set_on_failed([](std::string) {});
    _facebookAd->load();
}

void N_FacebookAds::ShowAds() {
    hasAd = false;
    if (_facebookAd) _facebookAd->show();
}

}  // namespace game
