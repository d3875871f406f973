#include "game/menus/loading_bar.h"

#include <cmath>

#include "game/ads/monotization.h"

namespace game {

std::string loading_percent(float fill) {
    // nearbyint rounds in the default mode, to nearest with ties to even.
    return std::to_string(static_cast<long long>(std::nearbyint(fill * 100.0f))) + "%";
}

void LoadingBar::LoadLevel(int sceneIndex) { start_routine(background_load({sceneIndex})); }

void LoadingBar::show(float fill) {
    if (slider) slider->set_fill_amount(fill);
    if (progressText) progressText->text = loading_percent(slider ? slider->fill_amount() : fill);
}

eng::Routine LoadingBar::steps() {
    const Timing t = timing();
    for (int i = 0; i < 3; ++i) {
        co_await eng::wait_seconds(t.step_seconds);
        show((slider ? slider->fill_amount() : 0) + 0.17f);
    }
    start_routine(background_load(t.next_scene));
}

eng::Routine LoadingBar::background_load(BuildScene scene) {
    const bool ad_first = timing().show_ad_before_load;
    if (ad_first) Monotization::ShowAds(true);
    auto load = scene_table::load_async(engine(), scene);
    if (!ad_first) Monotization::ShowAds(true);
    // A load that cannot start or fails leaves the screen standing; the engine has logged why.
    while (load && !load->done()) {
        show(load->progress() * 0.5f + 0.5f);
        co_await eng::next_frame();
    }
}

}  // namespace game
