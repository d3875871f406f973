/*
 * Backs two polled networks with one flag each: load asks the core for an answer, the fill sets
 * the flag on the kit thread, and show clears it and asks for the advertisement. The kit methods
 * record their call and, apart from the initialising ones, pass it to their PolledInterstitial.
 */
#include "kits/ads/sandbox_polled_networks.h"

#include <string>

namespace kits {

void PolledInterstitial::load() {
    // With no failure callback a failed load leaves the flag as it was, so an earlier fill can
    // still be shown.
    core_->answer_load(network_, [this] { ready_ = true; }, nullptr);
}

void PolledInterstitial::show() {
    // exchange tests and clears in one step, so two fills before a show still give one
    // advertisement, and a refused show uses it up too.
    if (ready_.exchange(false)) core_->show_ad(network_, nullptr);
}

void SandboxAppLovin::initialise() { core_->record("applovin.initialise()"); }

bool SandboxAppLovin::has_preloaded_interstitial() {
    core_->record("applovin.has_preloaded_interstitial()");
    return interstitial_.ready();
}

void SandboxAppLovin::preload_interstitial() {
    core_->record("applovin.preload_interstitial()");
    interstitial_.load();
}

void SandboxAppLovin::show_interstitial() {
    core_->record("applovin.show_interstitial()");
    interstitial_.show();
}

void SandboxIronSource::init(std::string_view app_key, const std::vector<IronSourceAdUnit>& units) {
    std::string list;
    for (IronSourceAdUnit u : units) {
        if (!list.empty()) list += " ";
        if (u == IronSourceAdUnit::Interstitial) list += "interstitial";
    }
    // The key goes into the call record only; the sandbox never logs it.
    core_->record("ironsource.init(" + std::string(app_key) + ", [" + list + "])");
}

bool SandboxIronSource::is_interstitial_ready() {
    core_->record("ironsource.is_interstitial_ready()");
    return interstitial_.ready();
}

void SandboxIronSource::load_interstitial() {
    core_->record("ironsource.load_interstitial()");
    interstitial_.load();
}

void SandboxIronSource::show_interstitial() {
    core_->record("ironsource.show_interstitial()");
    interstitial_.show();
}

}  // namespace kits
