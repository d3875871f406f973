/*
 * Fetches the description of a promoted game, shows a banner for it and opens its store page on a
 * tap. Both banners hide their children, await fetch_promoted_game in a routine and show the
 * children only if model has been filled. An empty model is the only sign of failure the banners
 * see. crosspromostart takes no part in this and only times two calls to the custom-ads bridge.
 */
#include "game/ads/cross_promotion.h"

#include <vector>

#include "game/ads/store_links.h"
#include "platform/engine/engine.h"
#include "platform/web.h"

namespace game {

// Touches the direct children only; the active state of object itself stays as it is.
void set_children_active(eng::Object& object, bool status) {
    // A copy: activation calls may change the children.
    const std::vector<eng::Object*> kids = object.children();
    for (eng::Object* child : kids)
        if (child) child->set_active(status);
}

// model is held by reference across the wait, so it must outlive the routine. Both callers pass
// their own member and await the result.
eng::Routine fetch_promoted_game(eng::Engine& engine, std::optional<AdModel>& model) {
    const std::string address = cross_promotion_address();
    if (address.empty()) {
        engine.log().warn("cross-promotion", "", "no server is set; the banner stays hidden");
        co_return;
    }
    auto request = kits::web_get(engine, address, kits::WebBody::Text);
    co_await kits::wait_for(request);
    if (!request->ok) co_return;  // the web access has logged why
    // The answer is read into a local record and moved to model only at the end, so a partly read
    // one never reaches the banner.
    AdModel answer;
    std::string error;
    if (!kits::read_record(request->text, answer, error)) {
        engine.log().warn("cross-promotion", "",
                          "the answer of " + address + " cannot be read (" + error + "); the banner stays hidden");
        co_return;
    }
    if (answer.pakagenname.empty())
        engine.log().warn("cross-promotion", "",
                          "the answer of " + address + " names no game to promote (no \"pakagenname\"); the banner "
                          "shows, and a click on it opens nothing");
    model = std::move(answer);
}

void promoted_game_click(const std::optional<AdModel>& model, std::string_view event) {
    if (model && !model->pakagenname.empty()) open_store_details(model->pakagenname);
    crosspromo().LogEvent(std::string(event));
}

// --- crosspromobanner

void crosspromobanner::on_first_active() {
    // Hiding comes before the routine starts, so it cannot undo what LoadPost shows.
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

// --- crosspromobannerbig

void crosspromobannerbig::on_first_active() {
    setKids(false);
    start_routine(LoadPost());
}

void crosspromobannerbig::close() { engine().destroy(&object()); }

void crosspromobannerbig::BannerClick() { promoted_game_click(model, "visit app from big banner"); }

void crosspromobannerbig::setKids(bool status) { set_children_active(object(), status); }

eng::Routine crosspromobannerbig::LoadPost() {
    co_await fetch_promoted_game(engine(), model);
    // showbuttonimage reads model->url without a check of its own, so it may be started only once
    // model is set.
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
    // The picture goes to the Image on the button's own object. Without a button or an Image the
    // download is dropped.
    eng::Image* image = button ? button->object().get_component<eng::Image>() : nullptr;
    if (!image) co_return;
    // The whole picture, pinned at its bottom-left corner.
    auto sprite = std::make_shared<eng::Sprite>(*request->picture);
    // The pivot is set before the sprite is handed over, so the image never holds a half-prepared
    // one.
    sprite->pivot = {0, 0};
    image->sprite = std::move(sprite);
}

// --- crosspromostart

void crosspromostart::on_first_active() {
    cross.LoadAdsInters();
    // The fetch gets a head start of 3 seconds. Nothing here waits for its result, so DisplayAds
    // is called whether or not it has finished.
    invoke(&crosspromostart::showAd, 3.0f);
}

void crosspromostart::showAd() { cross.DisplayAds(); }

}  // namespace game
