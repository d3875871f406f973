#include "app/session.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <unistd.h>

#include "app/autoplayer.h"
#include "app/check_content.h"
#include "app/content.h"
#include "app/pilot.h"
#ifdef __EMSCRIPTEN__
#include "engine/prefs/browser/browser_storage.h"
#endif
#include "engine/prefs/open_prefs.h"
#include "engine/prefs/store_location.h"
#include "game/ads/ads_config.h"
#include "game/ads/process_state.h"
#include "game/combat/combat_random.h"
#include "game/mission/game_manager.h"
#include "game/shared/kill_counter.h"
#include "game/shared/level_selection_flag.h"
#include "kits/indicator/recording_indicator.h"
#include "kits/speech/recording_speech.h"
#include "kits/web/web_client.h"
#include "platform/engine/model.h"

namespace app {

namespace {
// The ad configuration the game reads, from the build settings.
std::map<std::string, std::string, std::less<>> ad_settings(const BuildSettings& s) {
    return {{"ads.facebook_banner", s.facebook_banner_placement},
            {"ads.facebook_banner_medium", s.facebook_banner_medium_placement},
            {"ads.facebook_interstitial", s.facebook_interstitial_placement},
            {"ads.ironsource_app_key", s.ironsource_app_key},
            {"ads.privacy_link", s.privacy_link},
            {"ads.custom_ads_class", s.custom_ads_bridge_class},
            {"ads.activity_class", s.activity_class}};
}
}  // namespace

Session::~Session() {
    // Writes the disk still refuses are lost with the process: say how many, once.
    if (engine_) {
        eng::Prefs& prefs = engine_->prefs();
        if (const int lost = prefs.save_before_exit(); lost > 0)
            engine_->log().error("prefs: " + std::to_string(lost) + (lost == 1 ? " change" : " changes") +
                                 " could not be saved before the game ended (" + prefs.unsaved() + ")");
    }
    // The ad kits' thread must stop before the engine it posts to goes.
    ads_.reset();
    engine_.reset();
    game::reset_ads_process_state();
    // The values the game keeps across scenes start the next session as they start a process: a won
    // level's flag would open the next session's menu on level selection, and the dice would roll on.
    game::open_level_selection = false;
    game::terrorist_kill_count = 0;
    game::combat_random::reseed(game::combat_random::first_seed);
}

std::optional<BuildSettings> load_settings(const Options& options, std::string& error) {
    std::string assets = assets_folder(options.assets_dir);
    auto settings = read_build_settings(assets + "/settings.json", error);
    if (!settings) return std::nullopt;
    // The command line wins over the environment, which wins over the file.
    if (!apply_overrides(*settings, overrides_from_environment(environ), error) ||
        !apply_overrides(*settings, options.settings, error))
        return std::nullopt;
    return settings;
}

int print_settings(const Options& options) {
    std::string error;
    auto settings = load_settings(options, error);
    if (!settings) {
        std::cerr << "game: " << error << '\n';
        return 2;
    }
    std::cout << "# " << assets_folder(options.assets_dir) << "/settings.json, with the environment's and --set's overrides\n"
              << describe(*settings) << '\n';
    return 0;
}

void print_log(const eng::LogLine& l, eng::LogLevel at_least) {
    if (l.level < at_least) return;
    static const char* prefix[] = {"", "warning: ", "error: "};
    std::string line = prefix[static_cast<int>(l.level)];
    for (unsigned char c : l.text) {
        if (c >= 0x20 && c != 0x7f) {
            line += static_cast<char>(c);
        } else {
            static const char hex[] = "0123456789abcdef";
            line += {'\\', 'x', hex[c >> 4], hex[c & 15]};
        }
    }
    std::cerr << line << '\n';
}

void Session::print(const eng::LogLine& l) const { print_log(l, log_level_); }

std::unique_ptr<Session> Session::start(const Options& options, std::string& error,
                                        const std::function<void(eng::Engine&)>& services) {
    std::string assets = assets_folder(options.assets_dir);
    auto settings = load_settings(options, error);
    if (!settings) return nullptr;

    auto s = std::unique_ptr<Session>(new Session());
    s->settings_ = *settings;
    s->log_level_ = options.log_level;
    s->engine_ = std::make_unique<eng::Engine>();
    eng::Engine& e = *s->engine_;
    e.log().set_sink([raw = s.get()](const eng::LogLine& l) {
        raw->print(l);
        if (raw->on_log) raw->on_log(l);
    });
    e.device().product_name = settings->product_name;
    e.device().application_id = settings->application_id;
    std::string prefs_path = options.prefs_path.empty() ? eng::default_prefs_path(settings->product_name)
                                                        : options.prefs_path;
#ifdef __EMSCRIPTEN__
    eng::save_commits_to_browser_storage();
#endif
    e.set_prefs(eng::open_prefs(prefs_path, [&e](const std::string& line) { e.log().error(line); }));
    game::combat_random::reseed(options.seed.value_or(game::combat_random::first_seed));
    if (options.level) open_levels_up_to(e.prefs(), *options.level);
    e.set_build_list(settings->scenes);
    // Headless runs are on the virtual clock: background loads keep in step with it, so a run repeats.
    e.lockstep_background_loads = options.headless || !options.drive.empty();
    e.add_system(game_settings(*settings));
    if (services) services(e);
    e.add_system(std::make_unique<kits::WebClient>(e));
    // Headless runs keep what would have been spoken and which targets would have had arrows.
    if (!e.system<kits::TextToSpeech>()) e.add_system(std::make_unique<kits::RecordingSpeech>());
    e.add_system(std::make_unique<kits::RecordingIndicator>());
    for (auto& problem : install_content(e, assets)) e.log().error(problem);
    // Nothing draws a headless run: only the models that attachments hang from need their poses.
    if (options.headless)
        if (eng::Models* m = eng::models(e)) m->pose_every_model = false;
    if (wants_autoplayer(options)) attach_autoplayer(e, options.seed.value_or(game::combat_random::first_seed));
    game::AdsConfig::configure(ad_settings(*settings), e.log());
    kits::SandboxSettings sandbox;
    sandbox.activity_class = settings->activity_class;
    sandbox.custom_ads_class = settings->custom_ads_bridge_class;
    s->ads_ = std::make_unique<kits::SandboxAdNetworks>(e, sandbox);

    bool ok = options.scene.empty() ? e.load_scene(0) : e.load_scene(options.scene);
    if (!ok) {
        error = "cannot start on scene \"" + (options.scene.empty() ? settings->scenes.front() : options.scene) + "\"";
        return nullptr;
    }
    e.advance(0);  // the first scene takes its place at the end of this frame
    return s;
}

long long play_headless(Session& session, const Options& options, Pilot* pilot) {
    eng::Engine& e = session.engine();
    long long frames = options.frames.value_or(0);
    if (!options.frames) {
        // A short demo run by default; the whole mission gets an hour of game time.
        double seconds = options.seconds.value_or(options.autoplay ? 3600 : 10);
        frames = static_cast<long long>(std::ceil(seconds / options.frame_time - 1e-9));
    }
    long long ran = 0;
    // The run ends with the autoplay's mission or level; a pilot that only led to a level leaves the rest
    // of the run to the level.
    auto over = [&] { return pilot && pilot->finished() && (options.autoplay || !pilot->error().empty()); };
    for (; ran < frames && !e.device().quit_requested() && !over(); ++ran) {
        if (pilot) pilot->act();
        e.advance(options.frame_time);
    }
    return ran;
}

namespace {
// The state of the level being played, in plain words, and whether it counts as won.
struct LevelOutcome {
    std::string words;
    bool won = false;
};
LevelOutcome outcome(game::GameState state) {
    switch (state) {
        case game::GameState::Completed: return {"won", true};
        case game::GameState::Failed: return {"lost", false};
        case game::GameState::Paused: return {"paused, not won", false};
        case game::GameState::Gameplay: break;
    }
    return {"still being played, not won", false};
}
}  // namespace

int run_headless(const Options& options) {
    const std::string assets = assets_folder(options.assets_dir);
    if (options.check_content) return check_content(assets, std::cout);
    if (options.bake_navigation) return bake_navigation(assets, std::cout);
    std::string error;
    auto session = Session::start(options, error);
    if (!session) {
        std::cerr << "game: " << error << '\n';
        return 2;
    }
    eng::Engine& e = session->engine();
    // A level asked for is reached through the menus, so the pilot goes there even when it does not play.
    std::unique_ptr<Pilot> pilot =
        options.autoplay || options.level ? std::make_unique<Pilot>(e, options.level, options.autoplay) : nullptr;
    if (pilot) session->on_log = [p = pilot.get()](const eng::LogLine& l) { p->heard(l); };
    const bool json_on_stdout = options.summary_json == "-";
    std::ofstream summary_file;
    if (!options.summary_json.empty() && !json_on_stdout) {
        summary_file.open(options.summary_json, std::ios::trunc);
        if (!summary_file) {
            std::cerr << "game: cannot write the summary to " << options.summary_json << '\n';
            return 2;
        }
    }
    const long long ran = play_headless(*session, options, pilot.get());
    session->on_log = nullptr;
    if (pilot && !pilot->error().empty()) {
        std::cerr << "game: " << pilot->error() << '\n';
        return 2;
    }
    std::ostream& out = json_on_stdout ? std::cerr : std::cout;
    out << "headless run: " << ran << " frames, " << e.real_time() << " s, scene \"" << e.scene_name() << "\", "
        << e.objects().size() << " objects\n";
    if (!options.autoplay)  // the pilot's summary has the saved progress
        out << "saved progress: TotalCash " << e.prefs().get_int("TotalCash") << ", TotalLevels "
            << e.prefs().get_int("TotalLevels") << '\n';
    // A run that ends in a level is judged by it; one that never reached a level has nothing to win.
    bool won = true;
    if (game::GameManager* level = game::GameManager::instance.get()) {
        const LevelOutcome o = outcome(level->gameState);
        out << "level: " << o.words << ", player health " << level->playerHealth << '\n';
        won = o.won;
    }
    if (!options.autoplay) return won ? 0 : 1;
    pilot->print_summary(out);
    const std::uint32_t seed = options.seed.value_or(game::combat_random::first_seed);
    if (json_on_stdout) {
        pilot->write_summary_json(std::cout, seed);
    } else if (summary_file.is_open()) {
        pilot->write_summary_json(summary_file, seed);
        summary_file.close();
        if (!summary_file) {
            std::cerr << "game: cannot write the summary to " << options.summary_json << '\n';
            return 2;
        }
    }
    return pilot->complete() ? 0 : 1;
}

}  // namespace app
