/*
 * Sends all five button operations through one helper, which walks the four effect references and
 * leaves at most the chosen one switched on.
 */
#include "game/extras/weather_debug_buttons.h"

namespace game {

void WeatherDebugButtons::describe(eng::TypeBuilder<WeatherDebugButtons>& t) {
    t.name("WeatherDebugButtons");
    t.field("rain", &WeatherDebugButtons::rain);
    t.field("snow", &WeatherDebugButtons::snow);
    t.field("sandStorm", &WeatherDebugButtons::sandStorm);
    t.field("polarLight", &WeatherDebugButtons::polarLight);
    t.op("ShowRain", &WeatherDebugButtons::ShowRain);
    t.op("ShowSnow", &WeatherDebugButtons::ShowSnow);
    t.op("ShowSandStorm", &WeatherDebugButtons::ShowSandStorm);
    t.op("ShowPolarLight", &WeatherDebugButtons::ShowPolarLight);
    t.op("ShowNone", &WeatherDebugButtons::ShowNone);
}

// The argument must be the address of one of the four members, or null for none, because the
// choice is made by comparing addresses. Given &snow, the loop switches snow on and the other
// three off, skipping references that are not set.
void WeatherDebugButtons::show_only(const eng::Ref<eng::Object>* shown, const char* name) {
    for (const eng::Ref<eng::Object>* effect : {&rain, &snow, &sandStorm, &polarLight})
        if (*effect) (*effect)->set_active(effect == shown);
    // The other effects are already hidden by now, so choosing an unset one leaves a clear sky and
    // a warning.
    if (shown && !*shown)
        warn(std::string(name) + " is not set; nothing shown");
}

void WeatherDebugButtons::ShowRain() { show_only(&rain, "rain"); }
void WeatherDebugButtons::ShowSnow() { show_only(&snow, "snow"); }
void WeatherDebugButtons::ShowSandStorm() { show_only(&sandStorm, "sandStorm"); }
void WeatherDebugButtons::ShowPolarLight() { show_only(&polarLight, "polarLight"); }
// The empty name is never printed, since the warning needs a non-null choice.
void WeatherDebugButtons::ShowNone() { show_only(nullptr, ""); }

}  // namespace game
