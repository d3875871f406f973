#pragma once
// Where the preference store lives: the data folder of the user, and the folders leading to a store.
#include <filesystem>
#include <string>

namespace eng {

// $XDG_DATA_HOME/<product>/prefs.sqlite, else $HOME/.local/share/<product>/prefs.sqlite, creating the
// folder. The product name is reduced to [A-Za-z0-9._-] so it always stays one folder inside.
std::string default_prefs_path(const std::string& product_name);

// Creates the folders leading to a store one level at a time with 0700, as the XDG rules ask; failures
// surface when the store opens.
void make_store_folders(const std::filesystem::path& folder);

}  // namespace eng
