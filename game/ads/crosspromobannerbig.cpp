#include "game/ads/crosspromobannerbig.h"

#include "game/ads/cross_promotion.h"
#include "platform/engine/engine.h"
#include "platform/web.h"

namespace game {

void crosspromobannerbig::on_first_active() {
    setKids(false);
    start_routine(LoadPost());
}

void crosspromobannerbig::close() { engine().destroy(&object()); }

void crosspromobannerbig::BannerClick() { promoted_game_click(model, "visit app from big banner"); }

void crosspromobannerbig::setKids(bool status) { set_children_active(object(), status); }

eng::Routine crosspromobannerbig::LoadPost() {
    co_await fetch_promoted_game(engine(), model);
    if (!model) co_return;
    // The children are shown before the picture has arrived.
    start_routine(showbuttonimage());
    setKids(true);
}

eng::Routine crosspromobannerbig::showbuttonimage() {
    auto request = kits::web_get(engine(), model->url, kits::WebBody::Picture);
    co_await kits::wait_for(request);
    // Only a picture that arrived whole and decoded replaces the scene's own (the web access has
    // logged why another did not).
    if (!request->ok || !request->picture) co_return;
    eng::Image* image = button ? button->object().get_component<eng::Image>() : nullptr;
    if (!image) co_return;
    // The whole picture, pinned at its bottom-left corner.
    auto sprite = std::make_shared<eng::Sprite>(*request->picture);
    sprite->pivot = {0, 0};
    image->sprite = std::move(sprite);
}

}  // namespace game
