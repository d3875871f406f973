/*
 * Shared steps for the two banners: switching a panel's children on or off, fetching the promoted
 * game's record, and answering a tap. The fetch fills model only as its very last step and reports
 * nothing else back, so a caller that starts with an empty model learns the outcome by testing
 * whether it now holds a value.
 */
#include "game/ads/cross_promotion.h"

#include <vector>

#include "game/ads/crosspromo.h"
#include "game/ads/store_links.h"
#include "platform/engine/engine.h"
#include "platform/web.h"

namespace game {

void set_children_active(eng::Object& object, bool status) {
    // A copy: activation calls may change the children.
    const std::vector<eng::Object*> kids = object.children();
    for (eng::Object* child : kids)
        if (child) child->set_active(status);
}

eng::Routine fetch_promoted_game(eng::Engine& engine, std::optional<AdModel>& model) {
    const std::string address = cross_promotion_address();
    if (address.empty()) {
        engine.log().warn("cross-promotion", "", "no server is set; the banner stays hidden");
        co_return;
    }
    auto request = kits::web_get(engine, address, kits::WebBody::Text);
    co_await kits::wait_for(request);
    if (!request->ok) co_return;  // the web access has logged why
    // Read into a local first, so that a body which fails to parse cannot leave a half-filled
    // record in model.
    AdModel answer;
    if (!kits::read_record(request->text, answer)) {
        engine.log().warn("cross-promotion", "", "the server's answer is not a JSON object; the banner stays hidden");
        co_return;
    }
    model = std::move(answer);
}

void promoted_game_click(const std::optional<AdModel>& model, std::string_view event) {
    if (model && !model->pakagenname.empty()) open_store_details(model->pakagenname);
    crosspromo().LogEvent(std::string(event));
}

}  // namespace game
