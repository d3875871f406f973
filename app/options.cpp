#include "app/options.h"

#include <charconv>
#include <cmath>
#include <type_traits>

#include "platform/engine/number_text.h"

namespace app {

namespace {
template <class T>
bool parse_number(const std::string& text, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        return eng::parse_number(text, out);
    } else {
        const char* end = text.data() + text.size();
        auto [p, ec] = std::from_chars(text.data(), end, out);
        return ec == std::errc() && p == end;
    }
}
}  // namespace

std::string usage() {
    std::string keys;
    for (auto& k : setting_keys()) keys += (keys.empty() ? "" : ", ") + k;
    return "usage: game [--headless] [--autoplay] [--frames N | --seconds S] [--frame-time S] [--scene NAME]\n"
           "            [--assets DIR] [--prefs PATH|:memory:] [--set KEY=VALUE]...\n"
           "            [--fullscreen] [--size WxH] [--screenshot FILE.png]\n"
           "  --prefs PATH     the preference store; headless runs use a fresh one in memory unless given\n"
           "       game --headless --drive FILE|- [--frame-time S] [--scene NAME] [--assets DIR] [--prefs PATH|:memory:]\n"
           "       game --check-content [--assets DIR]\n"
           "  --autoplay       play the whole game from launch, every level of the mission, through its buttons\n"
           "                   and touch controls; ends with a summary (time limit: --seconds, default 3600)\n"
           "  --drive FILE     run the automation driver: one JSON command per line from FILE (- for standard\n"
           "                   input), one JSON answer per line on standard output (see docs/driver.md)\n"
           "  --check-content  check every scene, template and asset file, print each problem, exit 1 if any\n"
           "  without --headless the game opens a window (1280x720 unless --size or --fullscreen says otherwise);\n"
           "  --screenshot FILE saves the picture of the last frame (--frames N, default 1) as PNG and exits\n"
           "  --set KEY=VALUE  override a build setting (also SHOOTER_SETTING_<KEY>=VALUE in the environment);\n"
           "                   keys: " + keys + "\n";
}

std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") o.headless = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--check-content") o.check_content = o.headless = true;  // never opens a window
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--frames") {
            int n = 0;
            if (!value(v)) return std::nullopt;
            if (!parse_number(v, n) || n < 0) return error = "--frames needs a whole number of at least 0", std::nullopt;
            o.frames = n;
        } else if (a == "--seconds") {
            double s = 0;
            if (!value(v)) return std::nullopt;
            if (!parse_number(v, s) || !std::isfinite(s) || s < 0)
                return error = "--seconds needs a number of at least 0", std::nullopt;
            o.seconds = s;
        } else if (a == "--frame-time") {
            float s = 0;
            if (!value(v)) return std::nullopt;
            if (!parse_number(v, s) || !std::isfinite(s) || s <= 0 || s > 1)
                return error = "--frame-time needs a number above 0 and at most 1", std::nullopt;
            o.frame_time = s;
        } else if (a == "--scene") {
            if (!value(o.scene)) return std::nullopt;
        } else if (a == "--drive") {
            if (!value(o.drive)) return std::nullopt;
            if (o.drive.empty()) return error = "--drive needs a file name, or - for standard input", std::nullopt;
            o.headless = true;  // a driven session never opens a window
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            auto x = v.find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !parse_number(v.substr(0, x), w) || !parse_number(v.substr(x + 1), h) ||
                w < 64 || h < 64 || w > 16384 || h > 16384)
                return error = "--size needs WIDTHxHEIGHT, each from 64 to 16384 (e.g. 1280x720)", std::nullopt;
            o.width = w;
            o.height = h;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
            if (o.screenshot.empty()) return error = "--screenshot needs a file name", std::nullopt;
        } else if (a == "--assets") {
            if (!value(o.assets_dir)) return std::nullopt;
        } else if (a == "--prefs") {
            if (!value(o.prefs_path)) return std::nullopt;
        } else if (a == "--set") {
            if (!value(v)) return std::nullopt;
            auto eq = v.find('=');
            if (eq == std::string::npos || eq == 0) return error = "--set needs KEY=VALUE", std::nullopt;
            o.settings.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    if (!o.drive.empty() && (o.frames || o.seconds))
        return error = "--drive runs for as long as its script says: --frames and --seconds do not apply", std::nullopt;
    if (!o.drive.empty() && o.autoplay) return error = "--drive and --autoplay do not go together: the script plays", std::nullopt;
    if (!o.screenshot.empty() && o.headless)
        return error = "--screenshot draws the window: it does not go with --headless, --drive or --check-content", std::nullopt;
    if (!o.drive.empty() && o.check_content) return error = "--drive and --check-content do not go together", std::nullopt;
    // Demo, autoplay and driven runs play on a fresh store, so they neither read nor advance the
    // player's real progress; --prefs chooses a store for them.
    if ((o.headless || o.autoplay) && o.prefs_path.empty()) o.prefs_path = ":memory:";
    return o;
}

}  // namespace app
