#pragma once
// Command-line options of the game executable. They are defined once, in the table of app/options.cpp
// (CLI11), which also makes the help text; an option is one row there and one field here.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/build_settings.h"
#include "platform/engine/log.h"

namespace app {

struct Options {
    bool headless = false;
    bool autoplay = false;            // play the whole game through its buttons (see app/pilot.h)
    // The seed of everything random in the game; unset: the game's own fixed seed, so runs repeat anyway.
    std::optional<std::uint32_t> seed;
    // Play this level of the mission (0-based), reached through the menu's level selection as a player who
    // has won the levels before it; the run ends when it is won or lost.
    std::optional<int> level;
    std::string summary_json;         // write the autoplay's result here as one JSON object ("-": standard output)
    std::optional<int> frames;        // stop after this many frames
    std::optional<double> seconds;    // or after this much real (virtual) time
    float frame_time = 1.0f / 60.0f;  // seconds per headless frame
    std::string scene;                // start here instead of build position 0
    std::string assets_dir;           // empty: found beside the executable (see assets_folder)
    // Empty: the user's data folder. ":memory:" for none, which headless runs get unless --prefs is given.
    std::string prefs_path;
    SettingOverrides settings;        // --set key=value, in the order given
    bool check_content = false;       // check every scene, template and asset file, then exit
    bool bake_navigation = false;     // bake the navigation meshes of every scene, then exit
    std::string drive;                // a script of driver commands to run ("-": standard input); empty: none
    eng::LogLevel log_level = eng::LogLevel::Info;  // log lines below this level are not printed
    bool print_settings = false;      // print the build settings in effect, then exit
    bool help = false;
    bool version = false;
    // The desktop window (without --headless).
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string screenshot;           // save the last frame's picture here (after --frames N, default 1) and exit
    std::string tour;                 // save a picture of every screen a player meets into this folder and exit
};

// Parses the arguments (without the program name). On a bad option returns nothing and sets error to one
// line for the user, without the program name and without the pointer to --help (the caller adds both).
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error);
// The help text, made from the table of options.
std::string usage();
// "<product> <version>", for --version.
std::string version_text();

}  // namespace app
