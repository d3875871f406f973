#include "app/session.h"

#include <cmath>
#include <iostream>
#include <unistd.h>

#include "app/autoplayer.h"
#include "app/check_content.h"
#include "app/content.h"
#include "app/pilot.h"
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
    std::string assets = options.assets_dir.empty() ? std::string(SHOOTER_ASSETS_DIR) : options.assets_dir;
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
    std::cout << describe(*settings) << '\n';
    return 0;
}

void Session::print(const eng::LogLine& l) const {
    if (l.level < log_level_) return;
    static const char* prefix[] = {"", "warning: ", "error: "};
    std::cerr << prefix[static_cast<int>(l.level)] << l.text << '\n';
}

std::unique_ptr<Session> Session::start(const Options& options, std::string& error,
                                        const std::function<void(eng::Engine&)>& services) {
    std::string assets = options.assets_dir.empty() ? std::string(SHOOTER_ASSETS_DIR) : options.assets_dir;
    auto settings = load_settings(options, error);
    if (!settings) return nullptr;

    auto s = std::unique_ptr<Session>(new Session());
    s->settings_ = *settings;
    s->log_level_ = options.log_level;
    s->engine_ = std::make_unique<eng::Engine>();
    eng::Engine& e = *s->engine_;
    e.log().set_sink([raw = s.get()](const eng::LogLine& l) { raw->print(l); });
    e.device().product_name = settings->product_name;
    e.device().application_id = settings->application_id;
    std::string prefs_path = options.prefs_path.empty() ? eng::default_prefs_path(settings->product_name)
                                                        : options.prefs_path;
    e.set_prefs(eng::open_prefs(prefs_path, [&e](const std::string& line) { e.log().error(line); }));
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
    if (wants_autoplayer(options)) attach_autoplayer(e);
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
    for (; ran < frames && !e.device().quit_requested() && !(pilot && pilot->finished()); ++ran) {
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
    const std::string assets = options.assets_dir.empty() ? std::string(SHOOTER_ASSETS_DIR) : options.assets_dir;
    if (options.check_content) return check_content(assets, std::cout);
    if (options.bake_navigation) return bake_navigation(assets, std::cout);
    std::string error;
    auto session = Session::start(options, error);
    if (!session) {
        std::cerr << "game: " << error << '\n';
        return 2;
    }
    eng::Engine& e = session->engine();
    std::unique_ptr<Pilot> pilot = options.autoplay ? std::make_unique<Pilot>(e) : nullptr;
    const long long ran = play_headless(*session, options, pilot.get());
    std::cout << "headless run: " << ran << " frames, " << e.real_time() << " s, scene \"" << e.scene_name() << "\", "
              << e.objects().size() << " objects\n";
    if (!pilot)  // the pilot's summary has the saved progress
        std::cout << "saved progress: TotalCash " << e.prefs().get_int("TotalCash") << ", TotalLevels "
                  << e.prefs().get_int("TotalLevels") << '\n';
    // A run that ends in a level is judged by it; one that never reached a level has nothing to win.
    bool won = true;
    if (game::GameManager* level = game::GameManager::instance.get()) {
        const LevelOutcome o = outcome(level->gameState);
        std::cout << "level: " << o.words << ", player health " << level->playerHealth << '\n';
        won = o.won;
    }
    if (pilot) {
        pilot->print_summary(std::cout);
        won = pilot->complete();
    }
    return won ? 0 : 1;
}

}  // namespace app
