/*
 * Turns the command line into an Options value or one error message, and makes the help text from
 * the same option table, so the two cannot drift apart. Each option's reader checks its text and
 * stores the result while CLI11 parses. parse_options then refuses leftover arguments and
 * combinations that contradict each other, and last picks the in-memory preference store for runs
 * that must not touch a player's progress. usage() lays out the same table and only prints it.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <functional>
#include <type_traits>

#include "platform/engine/number_text.h"

namespace app {

namespace {

// Reads the whole text as a number; the message says what the option needs otherwise.
template <class T>
std::string read_number(const std::string& text, T& out, T low, T high, bool low_open, const std::string& needs) {
    // An empty return means success, and out is written only then, so a refused value leaves what
    // the caller had.
    T n{};
    bool ok = false;
    if constexpr (std::is_floating_point_v<T>) {
        ok = eng::parse_number(text, n) && std::isfinite(n);  // the browser build has no floating-point from_chars
    } else {
        const char* end = text.data() + text.size();
        // from_chars stops at the first character that does not fit, so p == end is what refuses
        // "12x". Empty text and numbers too large for T are reported through ec.
        auto [p, ec] = std::from_chars(text.data(), end, n);
        ok = ec == std::errc() && p == end;
    }
    // low_open excludes the lower limit itself: with low 0, the text "0" passes for --frames but
    // is refused for --frame-time.
    ok = ok && n <= high && (low_open ? n > low : n >= low);
    if (!ok) return "needs " + needs + ", not \"" + text + "\"";
    out = n;
    return {};
}

// What one value option does with its text: stores it in the options, or says what is wrong with it.
using Reader = std::function<std::string(const std::string&)>;

// One row of the table: an option that takes a value. The reader runs as CLI11 checks the value, so a
// wrong value is refused with the reader's message, naming the option.
CLI::Option* value_option(CLI::App& cli, const std::string& name, const std::string& value_name, const std::string& help,
                          Reader read) {
    // The callback is empty on purpose: by the time CLI11 calls it, the check below has already
    // run the reader and stored the value.
    auto* option = cli.add_option_function<std::string>(name, [](const std::string&) {}, help);
    option->type_name(value_name);
    // CLI11 takes an empty string from a validator as acceptance and other text as the error,
    // which is the same convention the readers follow.
    option->check(CLI::Validator([read = std::move(read)](std::string& text) { return read(text); }, "", ""));
    return option;
}

// The longest run a frame counter and the clocks can hold exactly: a frame time of at least 1/1000 s
// for 10^9 frames is about 11.6 days of game time.
constexpr int max_frames = 1'000'000'000;
// About 115.7 days. The messages of --frames and --seconds spell these limits out in digits, so a
// changed limit needs its message changed as well.
constexpr double max_seconds = 1e7;

// The table of options. Every option is one row: its names, its value, what it does (the help text is
// made from these), and how its value is read into the options. Rows of a group stay together.
void define_options(CLI::App& cli, Options& o) {
    // The flags and readers defined below keep references to o, so o must stay alive and in place
    // until cli has finished parsing.
    cli.set_help_flag("-h,--help", "print this help and exit");
    cli.add_flag("--version", o.version, "print the game's name and version and exit");

    const char* run = "Running";
    cli.add_flag("--headless", o.headless, "no window; the clock is virtual and advanced frame by frame")->group(run);
    cli.add_flag("--autoplay", o.autoplay,
                 "play the whole game from launch through its buttons until every level is won, in the window "
                 "too, on a fresh store; exits 1 when the mission is not won (time limit: --seconds, default 3600)")
        ->group(run);
    value_option(cli, "--frames", "N", "stop after N frames", [&o](const std::string& v) {
        // Read into a local first, so o.frames is set only by a value that passed. The --seconds,
        // --seed and --level readers do the same.
        int n = 0;
        std::string e = read_number(v, n, 0, max_frames, false, "a whole number from 0 to 1000000000");
        if (e.empty()) o.frames = n;
        return e;
    })->group(run);
    value_option(cli, "--seconds", "S",
                 "stop after S seconds of game time (headless runs stop after 10 s when neither --frames nor "
                 "--seconds is given)",
                 [&o](const std::string& v) {
                     double s = 0;
                     std::string e = read_number(v, s, 0.0, max_seconds, false, "a number of seconds from 0 to 10000000");
                     if (e.empty()) o.seconds = s;
                     return e;
                 })
        ->group(run);
    value_option(cli, "--frame-time", "S", "seconds per headless frame (default 1/60)", [&o](const std::string& v) {
        // Can read straight into the option because read_number leaves it alone on failure. Zero
        // is excluded, as a headless clock advanced by 0 seconds a frame would stand still.
        return read_number(v, o.frame_time, 0.0f, 1.0f, true, "a number above 0 and at most 1");
    })->group(run);
    value_option(cli, "--seed", "N",
                 "seed everything random in the game, 0 to 4294967295 (default: the game's own seed); the same seed "
                 "plays the same game frame for frame",
                 [&o](const std::string& v) {
                     std::uint32_t n = 0;
                     // The limit is the largest 32-bit unsigned number. from_chars accepts no
                     // minus sign for an unsigned type, so --seed=-1 is refused and does not wrap
                     // round to 4294967295.
                     std::string e = read_number(v, n, 0u, 4294967295u, false, "a whole number from 0 to 4294967295");
                     if (e.empty()) o.seed = n;
                     return e;
                 })
        ->group(run);
    value_option(cli, "--level", "N",
                 "play level N (0-based) of the mission, chosen in the menu's level selection as a player who has won "
                 "the levels before it, on a fresh store unless --prefs is given; with --autoplay the run ends when "
                 "that level is won or lost",
                 [&o](const std::string& v) {
                     int n = 0;
                     // The upper limit only bounds the number. Nothing here compares it with how
                     // many levels the mission has.
                     std::string e = read_number(v, n, 0, 1000000, false, "a level number from 0");
                     if (e.empty()) o.level = n;
                     return e;
                 })
        ->group(run);
    value_option(cli, "--summary-json", "FILE",
                 "with --autoplay, write the run's result as one JSON object (- for standard output, which then "
                 "carries nothing else); see the README's batch runs",
                 [&o](const std::string& v) {
                     if (v.empty()) return std::string("needs a file name, or - for standard output");
                     // The comma stores the value and then returns an empty string, which means
                     // accepted. Other readers below use the same form.
                     return o.summary_json = v, std::string();
                 })
        ->group(run);
    // Any text is taken here, without a look at the build list. An empty name counts as not given,
    // since the checks in parse_options test for emptiness.
    value_option(cli, "--scene", "NAME", "start on this scene of the build list instead of position 0",
                 [&o](const std::string& v) { return o.scene = v, std::string(); })
        ->group(run);
    value_option(cli, "--prefs", "PATH",
                 "the preference store file, its folder made when missing; :memory: keeps nothing. Headless "
                 "runs use a fresh store in memory unless this is given",
                 [&o](const std::string& v) { return o.prefs_path = v, std::string(); })
        ->group(run);
    value_option(cli, "--set", "KEY=VALUE",
                 "override a build setting for this run (also SHOOTER_SETTING_<KEY>=VALUE); the keys are below",
                 [&o](const std::string& v) {
                     // Splits at the first '=', so a value may contain more of them: A=b=c sets A
                     // to "b=c". "A=" gives an empty value, while "=b" has no key and is refused.
                     const auto eq = v.find('=');
                     if (eq == std::string::npos || eq == 0) return "needs KEY=VALUE, not \"" + v + "\"";
                     // Appended, not replaced, so repeated --set options are kept in order. The
                     // key is not compared with setting_keys() here.
                     o.settings.emplace_back(v.substr(0, eq), v.substr(eq + 1));
                     return std::string();
                 })
        ->group(run);
    value_option(cli, "--assets", "DIR", "the asset folder (default: the one installed beside the game)",
                 [&o](const std::string& v) { return o.assets_dir = v, std::string(); })
        ->group(run);

    const char* window = "Window (without --headless)";
    cli.add_flag("--fullscreen", o.fullscreen, "fill the screen")->group(window);
    value_option(cli, "--size", "WxH", "the window's size, each from 64 to 16384 (default 1280x720)",
                 [&o](const std::string& v) {
                     // Splits at the first 'x': 1280x720 gives "1280" and "720". In 1280x720x2 the
                     // second part is "720x2", which read_number refuses.
                     const auto x = v.find('x');
                     int w = 0, h = 0;
                     if (x == std::string::npos || !read_number(v.substr(0, x), w, 64, 16384, false, "").empty() ||
                         !read_number(v.substr(x + 1), h, 64, 16384, false, "").empty())
                         return "needs WIDTHxHEIGHT, each from 64 to 16384 (e.g. 1280x720), not \"" + v + "\"";
                     // Stored only after both parts have passed, so a bad height never leaves a
                     // new width behind.
                     o.width = w;
                     o.height = h;
                     return std::string();
                 })
        ->group(window);
    value_option(cli, "--screenshot", "FILE", "save the last frame (--frames N, default 1) as a PNG picture and exit",
                 [&o](const std::string& v) {
                     if (v.empty()) return std::string("needs a file name");
                     return o.screenshot = v, std::string();
                 })
        ->group(window);
    value_option(cli, "--tour", "DIR",
                 "play through every screen a player meets on a fresh store and save a picture of each into DIR, "
                 "listed in DIR/tour.json with the buttons each shows, then exit",
                 [&o](const std::string& v) {
                     if (v.empty()) return std::string("needs a folder");
                     return o.tour = v, std::string();
                 })
        ->group(window);

    const char* tools = "Tools";
    value_option(cli, "--drive", "FILE",
                 "play a scripted headless session, one JSON command per line from FILE (- for standard input), "
                 "one JSON answer per line on standard output; see docs/driver.md",
                 [&o](const std::string& v) {
                     if (v.empty()) return std::string("needs a file name, or - for standard input");
                     o.headless = true;  // a driven session never opens a window
                     return o.drive = v, std::string();
                 })
        ->group(tools);
    // One callback sets both fields, because the check runs without a window. parse_options and
    // main rely on headless being set along with it.
    cli.add_flag_callback("--check-content", [&o] { o.check_content = o.headless = true; },
                          "check every scene, template and asset file, print each problem, exit 1 if any")
        ->group(tools);
    cli.add_flag_callback("--bake-navigation", [&o] { o.bake_navigation = o.headless = true; },
                          "build the navigation meshes of every scene and store them beside it "
                          "(assets/scenes/<scene>.nav, see docs/navigation_bake.md); exit 1 on a problem")
        ->group(tools);
    cli.add_flag("--settings", o.print_settings,
                 "print the build settings this run would use (file, environment and --set) and exit")
        ->group(tools);

    const char* output = "Output";
    value_option(cli, "--log-level", "LEVEL", "print log lines of this level and above: info (default), warning, error",
                 [&o](const std::string& v) {
                     // The names are matched exactly, so "Info" is refused.
                     if (v == "info") o.log_level = eng::LogLevel::Info;
                     else if (v == "warning") o.log_level = eng::LogLevel::Warning;
                     else if (v == "error") o.log_level = eng::LogLevel::Error;
                     else return "needs info, warning or error, not \"" + v + "\"";
                     return std::string();
                 })
        ->group(output);
    // Writes the same field as --log-level and has no setting of its own.
    cli.add_flag_callback("--quiet", [&o] { o.log_level = eng::LogLevel::Error; },
                          "print only errors and the run's own results (--log-level error)")
        ->group(output);
}

std::string footer() {
    std::string keys;
    // Taken from setting_keys(), so a key added there appears in the help without a change here.
    for (auto& k : setting_keys()) keys += (keys.empty() ? "" : ", ") + k;
    return "Build setting keys for --set: " + keys +
           ".\n\nExit codes: 0 done (and won, for --autoplay and a headless run that ends in a level), 1 not won or a "
           "failed check or script, 2 a bad command line or a game that cannot start.";
}

// Words wrapped to lines of at most width characters (a longer word gets a line of its own).
std::string wrap(const std::string& text, std::size_t width) {
    // out collects the finished lines and line the one being filled. With width 10, "one two
    // three" first fills line to "one two" (7 characters); adding "three" would make 13, so that
    // line is closed and the result is "one two\nthree".
    std::string out, line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(" \n", start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        // The 1 is the space that would join the word to the line. A line of exactly width
        // characters still fits, and the test for an empty line keeps a word that is too long from
        // leaving a blank line before it.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += line + '\n';
            line.clear();
        }
        // Two spaces in a row give an empty word: inside a line the extra space is kept, at the
        // start of one it is dropped.
        line += (line.empty() ? "" : " ") + word;
        // A newline in the text ends the line even when that line is empty, which keeps the blank
        // line before "Exit codes" in the footer.
        if (end < text.size() && text[end] == '\n') {
            out += line + '\n';
            line.clear();
        }
        start = end + 1;
    }
    // The last line gets no newline, so each caller adds the ending it needs.
    return out + line;
}

// CLI11's help layout with the descriptions wrapped to a terminal's width and one blank line between groups.
class HelpLayout : public CLI::Formatter {
public:
    static constexpr std::size_t width = 100;
    // Drops the newline CLI11 puts before a group's heading, which would otherwise make a second
    // blank line. substr(1) throws on an empty string, so this relies on the base layout returning
    // at least that newline.
    std::string make_group(std::string group, bool positional, std::vector<const CLI::Option*> opts) const override {
        return CLI::Formatter::make_group(std::move(group), positional, std::move(opts)).substr(1);
    }
    // Only the space right of the option names is available: with the column width of 22 set in
    // lay_out, 100 - 22 leaves 78 characters.
    std::string make_option_desc(const CLI::Option* o) const override {
        return wrap(CLI::Formatter::make_option_desc(o), width - get_column_width());
    }
    std::string make_description(const CLI::App* app) const override {
        return wrap(app->get_description(), width) + "\n\n";
    }
    std::string make_usage(const CLI::App* app, std::string name) const override {
        return CLI::Formatter::make_usage(app, std::move(name)) + '\n';
    }
    std::string make_footer(const CLI::App* app) const override { return wrap(app->get_footer(), width) + '\n'; }
};

void lay_out(CLI::App& cli) {
    // Set first because the column width and label below are applied to whichever formatter is
    // installed at that moment. lay_out itself has to run before define_options: CLI11 copies the
    // option defaults into an option as it is added, so options defined earlier would miss the
    // repeat policy.
    cli.formatter(std::make_shared<HelpLayout>());
    cli.description(
        "Mission Shooter: a first-person mission shooter for touch screens. Without --headless it plays in a window; "
        "headless it plays on a virtual clock, for tests, demos and scripted sessions.");
    cli.footer(footer());
    cli.get_formatter()->column_width(22);
    cli.get_formatter()->label("OPTIONS", "options");
    // A repeated option counts as its last value, as on most command lines (--set collects all).
    cli.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    cli.allow_extras();  // refused below with a message of our own
}

}  // namespace

std::string usage() {
    CLI::App cli("", "game");
    // The table needs an Options to refer to, but nothing is parsed here, so its contents do not
    // matter.
    Options ignored;
    lay_out(cli);
    define_options(cli, ignored);
    return cli.help();
}

std::string version_text() { return std::string("Mission Shooter ") + SHOOTER_VERSION; }

std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error) {
    Options o;
    CLI::App cli("", "game");
    lay_out(cli);
    define_options(cli, o);
    try {
        // --set collects every occurrence, in order.
        if (CLI::Option* set = cli.get_option("--set")) set->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        // args must not include the program's name, which main leaves out. "--frames 5" is handed
        // over as "5", "--frames".
        cli.parse(std::vector<std::string>(args.rbegin(), args.rend()));  // CLI11 takes them last first
    } catch (const CLI::CallForHelp&) {
        // CLI11 reports help as an exception derived from ParseError, so this handler and the next
        // must stand before the general one. Returning here also skips the combination checks.
        o.help = true;
        return o;
    } catch (const CLI::ArgumentMismatch& e) {
        // CLI11 says "--frames: 1 required N missing": name the option and the value it takes.
        const std::string text = e.what();
        // The name is the text before the first colon, so the example above becomes "--frames
        // needs a value: N". If that text names no option, CLI11's own message is passed on
        // unchanged.
        const CLI::Option* option = cli.get_option_no_throw(text.substr(0, text.find(':')));
        error = option ? option->get_name() + " needs a value: " + option->get_type_name() : text;
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        // Refusals from the readers arrive here too, with CLI11 having put the option's name in
        // front of the reader's message.
        error = e.what();
        return std::nullopt;
    }
    if (auto extra = cli.remaining(); !extra.empty()) {
        // Only the first leftover is reported. A leading '-' decides whether it is called an
        // unknown option or an unexpected argument.
        const std::string& first = extra.front();
        error = first.rfind("-", 0) == 0 ? "unknown option " + first : "unexpected argument \"" + first + "\"";
        return std::nullopt;
    }
    // Comes before the combination checks, so --version is answered even beside options that would
    // contradict each other.
    if (o.help || o.version) return o;
    // In each refusal below the comma sets error and then yields nullopt as the result. The first
    // check that fails decides the message, so only one conflict is reported at a time.
    if (!o.drive.empty() && (o.frames || o.seconds))
        return error = "--drive runs for as long as its script says: --frames and --seconds do not apply", std::nullopt;
    if (!o.drive.empty() && o.autoplay) return error = "--drive and --autoplay do not go together: the script plays", std::nullopt;
    // headless may have been set by --drive, --check-content or --bake-navigation, so this one
    // test covers those as well. The same holds for --tour below.
    if (!o.screenshot.empty() && o.headless)
        return error = "--screenshot draws the window: it does not go with --headless, --drive or --check-content", std::nullopt;
    if (!o.tour.empty() && (o.headless || o.autoplay || !o.screenshot.empty() || o.level || !o.scene.empty()))
        return error = "--tour plays its own way through the window: it goes with none of --headless, --drive, "
                       "--check-content, --autoplay, --level, --scene and --screenshot",
               std::nullopt;
    if (!o.drive.empty() && o.check_content) return error = "--drive and --check-content do not go together", std::nullopt;
    if (!o.summary_json.empty() && !o.autoplay)
        return error = "--summary-json writes the autoplay's result: it needs --autoplay", std::nullopt;
    if (o.level && (!o.drive.empty() || o.check_content))
        return error = "--level plays from the menu: it does not go with --drive or --check-content", std::nullopt;
    if (o.level && !o.scene.empty())
        return error = "--level starts from launch and picks the level in the menu: it does not go with --scene", std::nullopt;
    // Opening levels up to the chosen one must not touch a player's real progress.
    if (o.level && o.prefs_path.empty()) o.prefs_path = ":memory:";
    // Needs its own check because all three options set headless, and headless alone does not show
    // which tool was asked for.
    if (o.bake_navigation && (o.check_content || !o.drive.empty()))
        return error = "--bake-navigation goes with neither --check-content nor --drive", std::nullopt;
    // Demo, autoplay and driven runs play on a fresh store, so they neither read nor advance the
    // player's real progress; --prefs chooses a store for them.
    if ((o.headless || o.autoplay) && o.prefs_path.empty()) o.prefs_path = ":memory:";
    // prefs_path is still empty here only for a window run without --autoplay and --level. A path
    // given with --prefs is kept in each case.
    return o;
}

}  // namespace app
