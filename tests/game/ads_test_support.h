#pragma once
// A small world for the advertising tests: an engine, the sandbox networks (all silent unless a test
// says otherwise), fresh process-wide ad state, and a "Main Camera" carrying the waterfall and its
// on-screen log.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "game/ads/ads_config.h"
#include "game/ads/loads_ads.h"
#include "game/ads/process_state.h"
#include "game/ads/register.h"
#include "kits/ads/register.h"
#include "kits/ads/sandbox_ad_networks.h"
#include "kits/ads/sandbox_ad_view.h"
#include "platform/engine/all.h"
#include "platform/engine/ui.h"

namespace ads_test {

using kits::FillMode;
using kits::SandboxBehaviour;
using kits::SandboxNetwork;

constexpr const char* interstitial_placement = "100000000000001_200000000000003";
constexpr const char* ironsource_key = "0a1b2c3d";

class AdsWorld : public ::testing::Test {
protected:
    AdsWorld() {
        game::reset_ads_process_state();
        game::register_ads_components();
        kits::register_ad_kit_components();
        eng::register_ui_components();
        game::AdsConfig::FacebookAdID = interstitial_placement;
        game::AdsConfig::FacebookAdID_Banner = "100000000000001_200000000000001";
        game::AdsConfig::FacebookAdID_Banner_medium = "100000000000001_200000000000002";
        game::AdsConfig::IronSource = ironsource_key;
        game::AdsConfig::customAdsClass = kits::SandboxSettings{}.custom_ads_class;
        game::AdsConfig::activityClass = kits::SandboxSettings{}.activity_class;
        for (int n = 0; n < kits::sandbox_network_count; ++n)
            sandbox.set_behaviour(static_cast<SandboxNetwork>(n), {FillMode::NeverFills});
    }
    ~AdsWorld() override { game::reset_ads_process_state(); }

    // Networks that fill after seconds (the others stay silent).
    void filling(std::initializer_list<SandboxNetwork> networks, double seconds = 0.5) {
        for (SandboxNetwork n : networks) sandbox.set_behaviour(n, {FillMode::FillsAfter, seconds});
    }
    // The scene object "Main Camera" with a waterfall writing to a text, started.
    game::LoadsAds& camera() {
        if (!waterfall_) {
            eng::Object* cam = engine.create_object("Main Camera");
            log_ = cam->add_component<eng::Text>();
            waterfall_ = cam->add_component<game::LoadsAds>();
            waterfall_->text = log_;
            engine.advance(0);
        }
        return *waterfall_;
    }
    // The lines the waterfall wrote to its on-screen log, without the separator lines.
    std::vector<std::string> screen_log() const {
        std::vector<std::string> out;
        const std::string& text = log_ ? log_->text : std::string();
        // Every entry starts with a line break, so the text's first line is always empty.
        for (std::size_t start = 1; start <= text.size();) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            if (line != "##################") out.push_back(line);
            start = end + 1;
        }
        return out;
    }
    void run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.1f) engine.advance(0.1f);
    }
    // Lets a showing test advertisement run out.
    void close_ad() { run(kits::SandboxSettings{}.ad_seconds + 0.5f); }

    eng::Engine engine;
    kits::SandboxAdNetworks sandbox{engine};

private:
    game::LoadsAds* waterfall_ = nullptr;
    eng::Text* log_ = nullptr;
};

}  // namespace ads_test
