/*
 * Turns ad requests into operation names and sends them to the scene's camera object, so a caller
 * has no compile-time tie to the receiver. The static requests and the button-bound ones both end
 * in send(), which looks the object up afresh on each call. The test buttons first go through one
 * of two tables that map a button's name to an operation.
 */
#include "game/ads/monotization.h"

#include <array>
#include <utility>

#include "platform/engine/engine.h"

namespace game {

namespace {

using ButtonNames = std::array<std::pair<std::string_view, std::string_view>, 4>;

// Both columns are plain strings, so a misspelt operation still compiles.
constexpr ButtonNames load_buttons{{
    {"loadFb", "LoadFaceBook"},
    {"loadAir", "LoadAirpush"},
    {"loadChart", "LoadChartBoost"},
    {"loadStart", "LoadStartApp"},
}};

// "showAir" sends "showAirpush" with a small s, which nothing answers: kept as the game always had it.
constexpr ButtonNames show_buttons{{
    {"showFb", "ShowFaceBook"},
    {"showAir", "showAirpush"},
    {"showChart", "ShowChartBoost"},
    {"showStart", "ShowStartApp"},
}};

// The match is exact and case-sensitive: "loadChart" gives "LoadChartBoost", while "LoadChart"
// gives an empty view, which both callers take as nothing to send. The views point at string
// literals, so the result stays valid.
std::string_view operation_for(const ButtonNames& names, std::string_view any) {
    for (auto& [button, operation] : names)
        if (button == any) return operation;
    return {};
}

}  // namespace

void Monotization::describe(eng::TypeBuilder<Monotization>& t) {
    t.name("Monotization");
    t.op("_LoadAds", &Monotization::_LoadAds);
    t.op("_ShowAds", &Monotization::_ShowAds);
    t.op("LoadAdButtons", &Monotization::LoadAdButtons);
    t.op("ShowAdButton", &Monotization::ShowAdButton);
}

// Without a current engine the request is dropped silently, as there is no log to write to.
void Monotization::send(std::string_view operation, const eng::Value& value) {
    eng::Engine* engine = eng::Engine::current();
    if (!engine) return;
    eng::Object* camera = engine->find("Main Camera");
    if (!camera) {
        engine->log().info("Monotization: no object named \"Main Camera\"; \"" + std::string(operation) + "\" not sent");
        return;
    }
    camera->send(operation, value);
}

void Monotization::LoadAds() { send("LoadAd"); }
void Monotization::ShowAds(bool lvlEnd) { send("ShowAd", lvlEnd); }
void Monotization::LoadAds_Banner() { send("LoadBanner"); }
// The flag is dropped here and in the three other banner methods that take one.
void Monotization::ShowAds_Banner(bool) { send("ShowBanner"); }
void Monotization::Hide_Banner(bool) { send("HideBanner"); }
void Monotization::LoadAds_BigBanner() { send("LoadBigBanner"); }
void Monotization::ShowAds_BigBanner(bool) { send("ShowBigBanner"); }
void Monotization::Hide_BigBanner(bool) { send("HideBigBanner"); }

void Monotization::_LoadAds() { send("LoadAd"); }
// Sent without a value the receiver's flag reads false; our send-by-name needs the argument, so false
// is passed explicitly.
void Monotization::_ShowAds() { send("ShowAd", false); }

void Monotization::LoadAdButtons(const std::string& any) {
    if (auto op = operation_for(load_buttons, any); !op.empty()) send(op);
}

void Monotization::ShowAdButton(const std::string& any) {
    if (auto op = operation_for(show_buttons, any); !op.empty()) send(op);
}

}  // namespace game
