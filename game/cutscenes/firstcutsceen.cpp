/*
 * Steps through the pictures in a single routine started on first activation; an unset picture is
 * passed over but its time still runs, and skip loads the level loading scene.
 */
#include "game/cutscenes/firstcutsceen.h"

#include "game/shared/scene_table.h"

namespace game {

void firstcutsceen::describe(eng::TypeBuilder<firstcutsceen>& t) {
    t.name("firstcutsceen");
    t.field("Image1", &firstcutsceen::Image1);
    t.field("Image2", &firstcutsceen::Image2);
    t.field("Image3", &firstcutsceen::Image3);
    t.op("skip", &firstcutsceen::skip);
}

void firstcutsceen::on_first_active() { start_routine(slides()); }

eng::Routine firstcutsceen::slides() {
    if (Image1) Image1->set_active(true);
    // Measured from the start, the second picture comes at 6 s and the third at 13 s.
    co_await eng::wait_seconds(6.0f);
    if (Image1) Image1->set_active(false);
    if (Image2) Image2->set_active(true);
    co_await eng::wait_seconds(7.0f);
    if (Image2) Image2->set_active(false);
    if (Image3) Image3->set_active(true);
}

void firstcutsceen::skip() { scene_table::load(engine(), scene_table::level_loading); }

}  // namespace game
