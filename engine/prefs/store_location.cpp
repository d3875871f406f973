/*
 * Works out where a product's store file goes under the user's data folder and creates the folders
 * on the way. default_prefs_path joins data_home and the reduced product name, then hands that
 * folder to make_store_folders. It returns the path even when a mkdir fails.
 */
#include "engine/prefs/store_location.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace eng {
namespace {

namespace fs = std::filesystem;

std::string sanitise_product(const std::string& name) {
    // The limit and the loop below count bytes, so a two-byte UTF-8 letter becomes two
    // underscores.
    std::string out = name.substr(0, 64);
    for (char& c : out) {
        bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '-';
        if (!safe) c = '_';
    }
    // "", "." and ".." would name the data folder itself or its parent.
    if (out.find_first_not_of('.') == std::string::npos) out.assign(std::max<std::size_t>(out.size(), 1), '_');
    return out;
}

fs::path data_home() {
    // The XDG rules say a relative XDG_DATA_HOME is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        if (const passwd* user = getpwuid(getuid())) home = user->pw_dir;
    }
    if (!home || !*home) return ".";
    return fs::path(home) / ".local" / "share";
}

}  // namespace

void make_store_folders(const fs::path& folder) {
    fs::path partial;
    // A level that already exists makes mkdir fail and stays as it is, so the walk can start at
    // the root.
    for (const fs::path& part : folder) {
        partial /= part;
        ::mkdir(partial.c_str(), 0700);
    }
}

std::string default_prefs_path(const std::string& product_name) {
    const fs::path folder = data_home() / sanitise_product(product_name);
    make_store_folders(folder);
    return (folder / "prefs.sqlite").string();
}

}  // namespace eng
