// The game executable: headless runner (and, with a display, the desktop front end).
#include <iostream>

#include "app/driver/driver.h"
#include "app/options.h"
#include "app/session.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = app::parse_options(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "game: " << error << '\n' << app::usage();
        return 2;
    }
    if (options->help) {
        std::cout << app::usage();
        return 0;
    }
    if (!options->drive.empty()) return app::driver::run_driven(*options);
    if (!options->headless) {
        std::cerr << "game: no desktop front end in this build yet; running headless\n";
        if (options->prefs_path.empty()) options->prefs_path = ":memory:";
    }
    return app::run_headless(*options);
}
