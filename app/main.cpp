// The game executable: the desktop window, or the headless runner, automation driver and content checker.
#include <iostream>

#include "app/desktop.h"
#include "app/driver/driver.h"
#include "app/options.h"
#include "app/session.h"
#include "app/tour.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = app::parse_options(std::vector<std::string>(argv + 1, argv + argc), error);
    // A bad command line exits with 2, the code the help text gives for it.
    if (!options) {
        std::cerr << "game: " << error << " (game --help lists the options)\n";
        return 2;
    }
    if (options->help) {
        std::cout << app::usage();
        return 0;
    }
    if (options->version) {
        std::cout << app::version_text() << '\n';
        return 0;
    }
    // The order decides the mode. Parsing --drive also sets headless, so drive has to be tested
    // before headless or a script would end up in run_headless. --check-content and
    // --bake-navigation set headless too and do reach run_headless.
    if (options->print_settings) return app::print_settings(*options);
    if (!options->drive.empty()) return app::driver::run_driven(*options);
    if (!options->tour.empty()) return app::run_tour(*options);
    if (!options->headless) return app::run_desktop(*options);
    return app::run_headless(*options);
}
