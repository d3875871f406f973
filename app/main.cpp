// The game executable: the desktop window, or the headless runner, automation driver and content checker.
#include <iostream>

#include "app/desktop.h"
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
    if (!options->headless) return app::run_desktop(*options);
    return app::run_headless(*options);
}
