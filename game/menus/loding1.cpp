/*
 * Supplies the level screen's timing, three seconds of steps with the ad shown before the load
 * begins, and starts the shared routine.
 */
#include "game/menus/loding1.h"

#include "game/ads/monotization.h"
#include "game/shared/scene_table.h"

namespace game {

void loding1::describe(eng::TypeBuilder<loding1>& t) {
    t.name("loding1");
    describe_bar(t);
}

LoadingBar::Timing loding1::timing() const { return {1.0f, scene_table::level, true}; }

void loding1::on_first_active() {
    if (progressText) progressText->text = "0%";
    start_routine(steps());
    Monotization::LoadAds();
}

}  // namespace game
