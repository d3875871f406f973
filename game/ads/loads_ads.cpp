/*
 * Runs the interstitial waterfall: start-up builds the shared order and initialises the adapters,
 * a load request goes out to several networks together, and a show request walks the order until
 * one is ready. Chartboost readiness takes a detour, because its cached event has to travel from
 * the kit's thread to the main thread before the adapter's flag is set. Most steps also write to
 * the optional on-screen log.
 */
#include "game/ads/loads_ads.h"

#include "game/ads/ad_networks.h"
#include "game/ads/ads_config.h"
#include "game/ads/main_thread.h"
#include "platform/ad_kits.h"

namespace game {

namespace {
const char* yes_no(bool b) { return b ? "True" : "False"; }
}  // namespace

void LoadsAds::describe(eng::TypeBuilder<LoadsAds>& t) {
    // Requests arrive by operation name, as Monotization sends them, so renaming an operation here
    // cuts off its senders.
    t.name("LoadsAds");
    t.runtime("_NetWorks", &LoadsAds::_NetWorks);
    t.field("text", &LoadsAds::text);
    t.state("subscribed_kit", &LoadsAds::subscribed_kit_);
    t.state("subscriptions", &LoadsAds::subscriptions_);
    t.op("LoadAd", &LoadsAds::LoadAd);
    t.op("ShowAd", &LoadsAds::ShowAd);
    t.op("printQueuePeek", &LoadsAds::printQueuePeek);
    t.op("LoadChartBoost", &LoadsAds::LoadChartBoost);
    t.op("ShowChartBoost", &LoadsAds::ShowChartBoost);
    t.op("LoadStartApp", &LoadsAds::LoadStartApp);
    t.op("ShowStartApp", &LoadsAds::ShowStartApp);
    t.op("LoadUnityAd", &LoadsAds::LoadUnityAd);
    t.op("ShowUnityAd", &LoadsAds::ShowUnityAd);
    t.op("LoadAirpush", &LoadsAds::LoadAirpush);
    t.op("ShowAirpush", &LoadsAds::ShowAirpush);
}

void LoadsAds::on_first_active() {
    // The order outlives this component, so a LoadsAds in a later scene keeps the existing one.
    // After reset_ads_process_state() the next one to start builds it again.
    if (!_NetWorks) {
        auto list = AdsConfig::NetWorks();
        _NetWorks.emplace(list.begin(), list.end());
    }
    N_IronSorce::Instance().ini();
    N_FacebookAds::Instance(&object()).ini();
    N_CustomAds::Instance().ini();
    N_ChartBoost::Instance().ini();
    N_AppLovin::Instance().ini();
    N_UnityAds::Instance().ini();
}

void LoadsAds::on_enabled() {
    kits::ChartboostKit* kit = kits::ad_kits().chartboost;
    if (!kit) return;
    if (kit != subscribed_kit_) subscriptions_.clear();  // ids of another kit mean nothing to this one
    subscribed_kit_ = kit;
    // The events come on the kit's thread; the handlers run on the main thread, and only while this
    // component exists and is not on its way out (an event may arrive in the frame it is destroyed).
    eng::Ref<LoadsAds> self(this);
    subscriptions_.push_back(kit->subscribe_interstitial_cached(
        on_main_thread(std::function<void(std::string)>([self](const std::string& location) {
            if (LoadsAds* s = self.get(); s && !s->being_destroyed()) s->didCacheInterstitial(location);
        }))));
    subscriptions_.push_back(kit->subscribe_interstitial_failed(on_main_thread(
        std::function<void(std::string, kits::ChartboostError)>([self](const std::string& location, kits::ChartboostError e) {
            if (LoadsAds* s = self.get(); s && !s->being_destroyed()) s->didFailToLoadInterstitial(location, e);
        }))));
}

void LoadsAds::on_destroyed() {
    // The stored pointer is compared before it is used: if another kit has been installed since,
    // the old one may be gone and its ids mean nothing to the new one.
    if (subscribed_kit_ && kits::ad_kits().chartboost == subscribed_kit_)
        for (int id : subscriptions_) subscribed_kit_->unsubscribe(id);
    subscriptions_.clear();
    subscribed_kit_ = nullptr;
}

void LoadsAds::LoadAd() {
    N_IronSorce::Instance().LoadAds();
    // Passing this object rebinds the Facebook adapter, so the new interstitial is registered with
    // the current scene's object.
    N_FacebookAds::Instance(&object()).LoadAds();
    N_CustomAds::Instance().LoadAds();
    N_ChartBoost::Instance().LoadAds();
    N_AppLovin::Instance().LoadAds();
}

void LoadsAds::ShowAd(bool) {
    if (!_NetWorks) return;
    // With the order ChartBoost, Facebook and only Facebook ready, the first pass continues, the
    // second shows Facebook and logs "simpleFacebook", and the return keeps a second ad from
    // opening. If none is ready, nothing is shown or logged.
    for (NetworkType type : *_NetWorks) {
        if (!NetworkFactory::Network(type, &object()).IsAviableIntersitial()) continue;
        NetworkFactory::Network(type, &object()).ShowAds();
        Show("simple" + to_string(type));
        return;
    }
}

void LoadsAds::printQueuePeek() {
    std::string queue;
    if (_NetWorks)
        for (NetworkType type : *_NetWorks) queue += "\n" + to_string(type);
    Show(queue);
    Show(std::string("N_CustomAds avaiable : ") + yes_no(N_CustomAds::Instance().hasAd));
    Show(std::string("N_ChartBoost avaiable : ") + yes_no(N_ChartBoost::Instance().hasAd));
    // Asked through the method and not read from hasAd, because the question itself refreshes that
    // flag.
    Show(std::string("N_UnityAds avaiable : ") + yes_no(N_UnityAds::Instance().IsAviableIntersitial()));
    kits::VendorAdsKit* service = kits::ad_kits().vendor_ads;
    // Without the service a fixed name is printed, and the && stops before the null pointer is
    // used, giving "False".
    Show((service ? service->product_name() : std::string("Video ad service")) + " : " +
         yes_no(service && service->is_ready(kits::VendorAdsKit::default_placement)));
}

void LoadsAds::LoadChartBoost() { N_ChartBoost::Instance().LoadAds(); }
void LoadsAds::ShowChartBoost() { N_ChartBoost::Instance().ShowAds(); }
// The StartApp operations drive the custom-ads adapter.
void LoadsAds::LoadStartApp() { N_CustomAds::Instance().LoadAds(); }
void LoadsAds::ShowStartApp() { N_CustomAds::Instance().ShowAds(); }
void LoadsAds::ShowUnityAd() { N_UnityAds::Instance().ShowAds(); }

void LoadsAds::Show(const std::string& msg) {
    // Text is only ever appended, each entry closed by a line of # signs; with no text bound the
    // message is dropped.
    if (eng::Text* t = text.get()) t->text += "\n" + msg + "\n##################";
}

void LoadsAds::didCacheInterstitial(const std::string&) {
    // This flag is what the Chartboost adapter reports as its readiness, so ShowAd can pick it
    // from now on.
    N_ChartBoost::Instance().hasAd = true;
    Show("didCacheInterstitial");
}

void LoadsAds::didFailToLoadInterstitial(const std::string&, kits::ChartboostError error) {
    // Only logs; the adapter's hasAd keeps whatever value it had.
    Show("didFailToLoadInterstitial" + std::string(kits::chartboost_error_name(error)));
}

}  // namespace game
