#pragma once
// The outside addresses the cross-promotion, rate and share features open: the app store's details
// page of an application, and the cross-promotion server's one path. The store host and the server
// are build settings; an application identifier is checked before it goes into a link.
#include <optional>
#include <string>
#include <string_view>

namespace game {

// Letters, digits, underscores and dots (ASCII), at most 255 characters: the application identifiers
// the store knows. A promoted game's identifier comes from a server, so nothing else goes into a link.
bool is_application_id(std::string_view id);

// "https://<store host>/store/apps/details?id=<id, percent-encoded>", or nothing (logged) when id is
// not an application identifier.
std::optional<std::string> store_details_address(std::string_view id);

// Opens the store's details page of id through the platform's one outside-address call; an id that is
// not an application identifier opens nothing and is logged.
void open_store_details(std::string_view id);

// "<cross-promotion server>/scrape/data", or empty when no server is set.
std::string cross_promotion_address();

}  // namespace game
