#pragma once
// The debug row of weather buttons: each button shows one effect object (rain, snow, sand storm, polar
// light) and hides the other three; "none" hides all four.
#include "platform/engine/all.h"

namespace game {

class WeatherDebugButtons : public eng::Component {
public:
    eng::Ref<eng::Object> rain;
    eng::Ref<eng::Object> snow;
    eng::Ref<eng::Object> sandStorm;
    eng::Ref<eng::Object> polarLight;

    void ShowRain();
    void ShowSnow();
    void ShowSandStorm();
    void ShowPolarLight();
    void ShowNone();

    static void describe(eng::TypeBuilder<WeatherDebugButtons>& t);

private:
    void show_only(const eng::Ref<eng::Object>* shown, const char* name);
};

}  // namespace game
