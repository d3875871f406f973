/*
 * Supplies the start-up screen's timing, six seconds of steps with the ad shown after the load
 * begins, and starts the shared bar routine.
 */
#include "game/menus/loding.h"

#include "game/ads/monotization.h"
#include "game/shared/scene_table.h"

namespace game {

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

}  // namespace game
