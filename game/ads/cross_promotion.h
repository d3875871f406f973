#pragma once
// The steps both cross-promotion banners take the same way.
#include <optional>
#include <string_view>

#include "game/ads/ad_model.h"
#include "platform/engine/routine.h"

namespace eng {
class Engine;
class Object;
}  // namespace eng

namespace game {

// setKids: each direct child, first to last, made active or inactive.
void set_children_active(eng::Object& object, bool status);

// GETs the cross-promotion server's "/scrape/data" and waits for it; a 2xx answer that is one JSON
// object is read into model. A failed request or any other body leaves model empty (logged).
// Awaited inside a banner's routine, so it runs on the banner and ends with it.
eng::Routine fetch_promoted_game(eng::Engine& engine, std::optional<AdModel>& model);

// BannerClick: opens the promoted game's store page when the server named one, and logs the click
// through the custom-ads bridge in every case.
void promoted_game_click(const std::optional<AdModel>& model, std::string_view event);

}  // namespace game
