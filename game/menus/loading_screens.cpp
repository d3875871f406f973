/*
 * Runs the timed loading screens and their skip button. Activation starts steps(), which advances
 * the bar on a timer and hands over to background_load(), which follows the real load. Each screen
 * supplies its pace, next scene and ad order through timing().
 */
#include "game/menus/loading_screens.h"

#include <cmath>

#include "game/ads/monotization.h"

namespace game {

std::string loading_percent(float fill) {
    // nearbyint rounds in the default mode, to nearest with ties to even.
    return std::to_string(static_cast<long long>(std::nearbyint(fill * 100.0f))) + "%";
}

void LoadingBar::LoadLevel(int sceneIndex) { start_routine(background_load({sceneIndex})); }

// The text reads the fill back from the image when there is one, so both agree.
void LoadingBar::show(float fill) {
    if (slider) slider->set_fill_amount(fill);
    if (progressText) progressText->text = loading_percent(slider ? slider->fill_amount() : fill);
}

// From an empty bar the steps show 17%, 34% and 51%, after which the load takes over near the
// half.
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
        // Load progress maps to the upper half: 0 shows 50%, 0.4 shows 70%.
        show(load->progress() * 0.5f + 0.5f);
        co_await eng::next_frame();
    }
}

// --- loding

void loding::describe(eng::TypeBuilder<loding>& t) {
    t.name("loding");
    describe_bar(t);
}

LoadingBar::Timing loding::timing() const { return {2.0f, scene_table::main_menu, false}; }

void loding::on_first_active() {
    Monotization::LoadAds();
    if (progressText) progressText->text = "0%";
    start_routine(steps());
}

// --- loding1

void loding1::describe(eng::TypeBuilder<loding1>& t) {
    t.name("loding1");
    describe_bar(t);
}

LoadingBar::Timing loding1::timing() const { return {1.0f, scene_table::level, true}; }

// The ad is still requested before it is shown, because steps() waits three seconds first.
void loding1::on_first_active() {
    if (progressText) progressText->text = "0%";
    start_routine(steps());
    Monotization::LoadAds();
}

// --- loding2

void loding2::describe(eng::TypeBuilder<loding2>& t) {
    t.name("loding2");
    t.op("skip", &loding2::skip);
}

void loding2::skip() { scene_table::load(engine(), scene_table::level_loading); }

}  // namespace game
