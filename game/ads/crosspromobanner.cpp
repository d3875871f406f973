/*
 * Only the children are hidden, never the object itself, which carries the routine that waits for
 * the answer and shows them again if model was filled.
 */
#include "game/ads/crosspromobanner.h"

#include "game/ads/cross_promotion.h"
#include "platform/engine/engine.h"

namespace game {

void crosspromobanner::on_first_active() {
    setKids(false);
    start_routine(LoadPost());
}

void crosspromobanner::close() { engine().destroy(&object()); }

void crosspromobanner::BannerClick() { promoted_game_click(model, "visit app from banner"); }

void crosspromobanner::setKids(bool status) { set_children_active(object(), status); }

eng::Routine crosspromobanner::LoadPost() {
    co_await fetch_promoted_game(engine(), model);
    if (model) setKids(true);
}

}  // namespace game
