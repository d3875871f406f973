/*
 * Lets a button leave for the level loading scene without waiting for any bar.
 */
#include "game/menus/loding2.h"

#include "game/shared/scene_table.h"

namespace game {

void loding2::describe(eng::TypeBuilder<loding2>& t) {
    t.name("loding2");
    t.op("skip", &loding2::skip);
}

void loding2::skip() { scene_table::load(engine(), scene_table::level_loading); }

}  // namespace game
