/*
 * Walks a real window and session through a fixed script of menus, cut scene and levels, saving a
 * picture at each stop together with the buttons that could be pressed there. run_tour prepares
 * the window and a session with an empty store, and play_tour runs the stages of Tour in order.
 * The menus, the cut scene and the first level each start on the screen the stage before left,
 * while later levels are loaded directly. The first failure is kept in Tour::error; from then on
 * waits, presses and pictures do nothing, so the stages need no checks of their own and play_tour
 * reports the original cause.
 */
#include "app/tour.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>

#include "app/autoplayer.h"
#include "app/content.h"
#include "app/desktop.h"
#include "front/controls_overlay.h"
#include "platform/ad_overlay.h"
#include "platform/engine/json.h"
#include "platform/engine/ui.h"

namespace app {

namespace {

// Both the engine's step and the unit in which waits are counted, so a wait of half a second is
// about 30 frames however long they take to run.
constexpr float frame_seconds = 1.0f / 60;

// What a player reads on a button: the text of its first child with one, or its own.
std::string label_of(const eng::Button& b) {
    // Only direct children count, and hidden, disabled or empty texts are passed over, so the
    // label is one the player can see.
    for (const eng::Object* child : b.object().children())
        if (child->active_in_hierarchy())
            if (const auto* t = child->get_component<eng::Text>(); t && t->enabled() && !t->text.empty()) return t->text;
    // This text may be empty too; shot leaves out a button whose label comes back empty.
    if (const auto* t = b.object().get_component<eng::Text>(); t && t->enabled()) return t->text;
    return "";
}

// A picture on a panel that blocks pointer input: a pop-up's backdrop stops fingers there.
bool blocks_pointer(const eng::Object& object) {
    // The walk starts at the object itself and goes up to the root: one enabled blocking group
    // anywhere on the way is enough.
    for (const eng::Object* o = &object; o; o = o->parent())
        for (const auto* g : o->get_components<eng::CanvasGroup>())
            if (g->enabled() && g->blocks_raycasts) return true;
    return false;
}

// Something drawn over the button at that point takes the finger: a pop-up's backdrop.
bool covered(const eng::Engine& engine, const eng::Object& button, eng::Vec2 point) {
    bool over = false;
    // Objects count as lying over the button only once the loop has passed it, so the answer rests
    // on engine.objects() listing things in drawing order.
    for (const eng::Object* o : engine.objects()) {
        if (o == &button) {
            over = true;
            continue;
        }
        // A picture outside a blocking group is let through, so mere decoration over a button does
        // not hide it from the list.
        if (!over || !o->active_in_hierarchy() || !blocks_pointer(*o)) continue;
        for (const auto* image : o->get_components<eng::Image>())
            if (image->enabled() && image->rect.contains(point)) return true;
    }
    return false;
}

// Keeps references to the window and the session's engine, so both must outlive it. Its small
// helpers wait, press and take pictures; the stages below are plain sequences of them.
class Tour {
public:
    Tour(front::Frontend& window, Session& session, std::string dir)
        : window_(window), engine_(session.engine()), dir_(std::move(dir)) {}

    // Holds saved pictures only, in order; its size gives the next picture its number.
    std::vector<TourShot> shots;
    // Empty while all goes well. The helpers test it before acting, which also keeps a later
    // failure from replacing the first.
    std::string error;

    // Game time passes without drawing, on the fixed frame time.
    void step(float seconds) {
        // Any positive time runs at least one frame, and step(frame_seconds) runs exactly one.
        for (float t = 0; t < seconds && error.empty(); t += frame_seconds) engine_.advance(frame_seconds);
    }
    // Steps until ready says so, within seconds; otherwise the tour stops with why.
    bool until(const std::function<bool()>& ready, float seconds, const std::string& what) {
        if (!error.empty()) return false;
        // The condition is tested before each frame, so one that already holds costs no game time.
        for (float t = 0; t < seconds; t += frame_seconds) {
            if (ready()) return true;
            engine_.advance(frame_seconds);
        }
        // The loop ends on a frame whose result it has not tested, hence one last look.
        if (ready()) return true;
        error = "the tour waited " + std::to_string(static_cast<int>(seconds)) + " s in vain for " + what;
        return false;
    }
    // Only waits: the load must have been set off before. It goes by name alone, so it is met at
    // once when the scene being left has the same name.
    bool scene(const std::string& name, float seconds = 30) {
        return until([&] { return engine_.scene_name() == name; }, seconds, "the scene \"" + name + "\"");
    }
    // Waits for the advertisement to go without pressing anything on it, and returns at once when
    // none is showing.
    bool no_advertisement() {
        return until([&] { return !kits::ad_overlay_showing(engine_); }, 10, "the advertisement to close");
    }
    // A path that does not exist yet is waited for just like a hidden one, so a panel may be
    // created or switched on meanwhile.
    bool shown(const std::string& path, float seconds = 10) {
        return until([&] {
            const eng::Object* o = engine_.find_including_inactive(path);
            return o && o->active_in_hierarchy();
        }, seconds, "\"" + path + "\" to show");
    }
    // Returns null with error set when the button is missing or takes no clicks, so callers must
    // test the result before pressing.
    eng::Button* button(const std::string& path) {
        if (!error.empty()) return nullptr;
        eng::Object* o = engine_.find_including_inactive(path);
        eng::Button* b = o ? o->get_component<eng::Button>() : nullptr;
        if (!b || !b->accepts_clicks()) {
            error = "the tour cannot press \"" + path + "\" in \"" + engine_.scene_name() + "\"" +
                    (b ? ": it takes no finger now" : ": no such button");
            return nullptr;
        }
        return b;
    }
    // The frame after the click lets the game react before the next step looks at the screen.
    // After a failed lookup step does nothing, since error is set.
    void click(const std::string& path) {
        if (eng::Button* b = button(path)) b->click();
        step(frame_seconds);
    }
    // Reaches a component by its kind for what no button offers; a false result from the
    // component's call stops the tour.
    void call(const std::string& kind, const std::string& op, eng::Value arg = {}) {
        if (!error.empty()) return;
        eng::Component* c = engine_.find_component(kind);
        if (!c) {
            error = "the tour finds no " + kind + " in \"" + engine_.scene_name() + "\"";
            return;
        }
        if (!c->call(op, arg)) error = "the tour cannot call " + kind + "." + op;
    }
    // Skips the menus: the level choice goes into the preferences before the scene loads, so that
    // it is there when the level starts.
    void level(int number) {
        if (!error.empty()) return;
        engine_.prefs().set_int("SelectedLevel", number);
        engine_.load_scene("RuinsGame");
        // The level before may also be "RuinsGame", and the wait below would then be met by the
        // old scene; this frame lets the load take place first.
        step(frame_seconds);
        if (scene("RuinsGame")) window_.controls().set_visible(false);
        no_advertisement();
    }

    // One frame drawn and saved as the next picture, with the buttons a finger could press on it.
    void shot(const std::string& name) {
        if (!error.empty()) return;
        front::Capture capture;
        window_.frame(engine_, frame_seconds, &capture);
        char number[8];
        // Two digits keep the files sorted in tour order: with no shots yet the number is 0 + 1,
        // which gives "01-startup.png".
        std::snprintf(number, sizeof number, "%02zu-", shots.size() + 1);
        TourShot s{name, (std::filesystem::path(dir_) / (number + name + ".png")).string(), {}};
        if (std::string why; !front::save_png(capture, s.file, why)) {
            error = "the tour cannot save " + s.file + ": " + why;
            return;
        }
        // Turns canvas units into the window pixels that TourButton promises.
        const front::Canvas canvas = window_.canvas();
        const bool ad = kits::ad_overlay_showing(engine_);
        // Over the controls overlay a finger only puts it away.
        for (const eng::Object* o : engine_.objects())
            for (const auto* b : o->get_components<eng::Button>()) {
                // While an advertisement shows, only its own buttons can be pressed, so the game's
                // buttons beneath it are left out.
                if (window_.controls().visible() || !b->accepts_clicks() || (ad && !kits::in_ad_overlay(*o))) continue;
                // The button's centre decides: one covered only at an edge is still listed.
                if (covered(engine_, *o, {b->rect.x + b->rect.width * 0.5f, b->rect.y + b->rect.height * 0.5f})) continue;
                std::string label = kits::is_ad_overlay(*o) ? "X" : label_of(*b);
                if (label.empty() || b->rect.width <= 0 || b->rect.height <= 0) continue;
                // Canvas y grows upwards and window y downwards, so the top edge is y + height: a
                // button at y 100 with height 40 has its top at 140.
                const eng::Vec2 top_left = canvas.to_window({b->rect.x, b->rect.y + b->rect.height});
                s.buttons.push_back({std::move(label), top_left.x, top_left.y, b->rect.width * canvas.scale_x(),
                                     b->rect.height * canvas.scale_y()});
            }
        std::cerr << "tour: " << s.file << '\n';
        // Added last, so a picture that could not be saved neither appears in the list nor uses up
        // a number.
        shots.push_back(std::move(s));
    }

    // Begins on the session's first scene and must end on the main menu with every pop-up closed,
    // because cut_scene goes on by pressing Play there.
    void menus() {
        step(0.5f);
        shot("startup");
        scene("MainMenu");
        no_advertisement();
        step(0.8f);
        shot("menu");
        click("Canvas/MainMenu/Levels");
        step(0.8f);
        shot("level_selection");
        click("Canvas/LevelSelection/Back");
        step(0.8f);
        click("Canvas/MainMenu/Store");
        step(0.8f);
        shot("store");
        click("Canvas/Store/Shop/GunStore/Row5/Offer/Buy");  // more than a fresh store's cash
        step(0.1f);
        shot("store_not_enough_cash");
        step(2.1f);
        call("StoreUIManager", "mp5");  // a rewarded video's grant
        step(0.1f);
        shot("store_granted");
        click("Canvas/Store/Shop/GunStore/MoreCash");
        step(0.5f);
        shot("store_cash_offers");
        // Pressed twice, as the cash offers lie one step deeper than the store and the next press
        // needs the main menu.
        click("Canvas/Store/Back");
        click("Canvas/Store/Back");
        step(0.8f);
        click("Canvas/MainMenu/Players");
        step(0.8f);
        shot("player_selection");
        click("Canvas/PlayerSelection/Back");  // loads the menu again
        // Time passes before the check because scene compares names only and would accept the old
        // menu if it were still in place.
        step(1.5f);
        scene("MainMenu");
        click("Canvas/MainMenu/Options");
        step(0.8f);
        shot("settings");
        click("Canvas/Settings/Back");
        step(0.8f);
        click("Canvas/MainMenu/SettingsButton");
        step(0.2f);
        shot("sound");
        click("Canvas/SettingsPopUp/Close");
        click("Canvas/MainMenu/Exit");
        step(0.2f);
        shot("quit_question");
        click("Canvas/ExitPopUp/No");
        step(0.2f);
    }

    void cut_scene() {
        click("Canvas/MainMenu/Play");
        scene("CutScene");
        step(2);
        shot("cutscene_flight");
        click("Canvas/SkipFlight");
        // The wait is needed because pressing a button that is not yet active would end the tour.
        shown("Canvas/JumpButton");
        step(0.3f);
        shot("cutscene_hover");
        click("Canvas/JumpButton");
        step(2);
        shot("cutscene_free_fall");
        click("Canvas/ParachuteButton");
        step(1);
        shot("cutscene_parachute");
        // Pressed and held, not clicked: it stays down until the landing and is released after the
        // picture.
        if (eng::Button* boost = button("Canvas/BoostButton")) boost->press();
        shown("Canvas/Intro", 30);
        step(0.5f);
        shot("cutscene_landed");
        // Looked up without button(), which would stop the tour if the boost no longer took clicks
        // after the landing.
        if (eng::Object* o = engine_.find_including_inactive("Canvas/BoostButton"))
            if (auto* boost = o->get_component<eng::Button>()) boost->release();
        click("Canvas/Intro/Skip");
        scene("Loading 1");
        step(1);
        shot("loading");
    }

    void first_level() {
        scene("RuinsGame");
        step(0.2f);
        shot("controls");  // a new player's first level
        // Left up, the overlay would stay in the pictures that follow, and shot lists no buttons
        // while it is visible.
        window_.controls().set_visible(false);
        no_advertisement();  // the loading screen's
        shot("level_0_start");
        click("Canvas/Objective/Close");
        step(1);  // the autoplayer wins this one in a few seconds
        shot("level_0_fight");
        click("Canvas/PauseButton");
        // The advertisement must be seen to open first; no_advertisement alone would return at
        // once if it had not come up yet.
        until([&] { return kits::ad_overlay_showing(engine_); }, 5, "the pause's advertisement");
        step(0.2f);
        shot("advertisement");
        no_advertisement();
        step(0.2f);
        shot("pause");
        click("Canvas/Pause/Resume");
        // The autoplayer has up to 90 seconds of game time to win; the Next button is then waited
        // for separately.
        shown("Canvas/Complete", 90);
        shown("Canvas/Complete/Next", 10);
        no_advertisement();
        step(0.3f);
        shot("win");
    }

    void failed_level() {
        level(0);
        // Switched off before the objective closes, so that the autoplayer does not play the level
        // while the tour tries to lose it.
        call("FpsAutoplay", "set_playing", eng::Value(false));
        click("Canvas/Objective/Close");
        // The farmer stands straight ahead.
        if (eng::Button* fire = button("Canvas/HUD/Fire")) fire->press();
        shown("Canvas/Failed", 10);
        if (eng::Object* o = engine_.find("Canvas/HUD/Fire"))
            if (auto* fire = o->get_component<eng::Button>()) fire->release();
        shown("Canvas/Failed/Replay", 10);
        no_advertisement();
        step(0.3f);
        shot("failed");
    }

    void other_levels(int count) {
        // Level 0 has had its pictures in first_level, so a count of 9 covers levels 1 to 8.
        for (int n = 1; n < count && error.empty(); ++n) {
            level(n);
            step(0.3f);
            shot("level_" + std::to_string(n) + "_start");
            click("Canvas/Objective/Close");
            step(4);
            shot("level_" + std::to_string(n) + "_fight");
            if (n == 3) {  // the sniper level: the rifle's scope
                // With the autoplayer off, only the tour works the zoom while the scope is
                // pictured.
                call("FpsAutoplay", "set_playing", eng::Value(false));
                if (eng::Button* zoom = button("Canvas/HUD/Zoom")) zoom->press();
                step(1.2f);
                shot("level_3_scope");
                if (eng::Object* o = engine_.find("Canvas/HUD/Zoom"))
                    if (auto* zoom = o->get_component<eng::Button>()) zoom->release();
            }
        }
    }

    // Runs only after a tour without errors; a broken one leaves its pictures but writes no list.
    void write_list() {
        if (!error.empty()) return;
        eng::Value::Array list;
        for (const TourShot& s : shots) {
            eng::Value::Array buttons;
            for (const TourButton& b : s.buttons)
                buttons.push_back(eng::Value::Map{{"label", b.label}, {"x", b.x}, {"y", b.y}, {"width", b.width},
                                                  {"height", b.height}});
            list.push_back(eng::Value::Map{{"name", s.name}, {"file", s.file}, {"buttons", std::move(buttons)}});
        }
        const std::string path = (std::filesystem::path(dir_) / "tour.json").string();
        std::ofstream out(path);
        out << eng::to_json(eng::Value(std::move(list))) << '\n';
        // One test covers the opening too, since a stream that failed to open stays failed through
        // the writes.
        if (!out) error = "the tour cannot write " + path;
    }

private:
    front::Frontend& window_;
    eng::Engine& engine_;
    std::string dir_;
};

}  // namespace

std::optional<std::vector<TourShot>> play_tour(front::Frontend& window, Session& session, const std::string& dir,
                                               std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // A folder that already exists is no error, and its tour pictures of the same names are
    // written over.
    if (ec || !std::filesystem::is_directory(dir)) {
        error = "the tour cannot make the folder " + dir + (ec ? ": " + ec.message() : "");
        return std::nullopt;
    }
    eng::Engine& e = session.engine();
    // Loads keep in step with the tour's frames, so every run takes the same pictures.
    e.lockstep_background_loads = true;
    // The order matters: each of the first three stages relies on where the one before ended.
    Tour tour(window, session, dir);
    tour.menus();
    tour.cut_scene();
    tour.first_level();
    tour.failed_level();
    tour.other_levels(9);
    tour.write_list();
    if (!tour.error.empty()) {
        error = tour.error;
        return std::nullopt;
    }
    // Moved explicitly, because a member of a local object would otherwise be copied on return.
    return std::move(tour.shots);
}

// Returns 2 when the window or the session cannot start, 1 when the tour breaks off and 0 when it
// is complete.
int run_tour(const Options& options) {
    front::FrontOptions fo;
    fo.width = options.width;
    fo.height = options.height;
    fo.assets_dir = assets_folder(options.assets_dir);
    // Frames need not wait for the display, as game time comes from the fixed step.
    fo.vsync = false;
    fo.open_urls = false;
    std::string error;
    auto window = front::Frontend::open(fo, error);
    if (!window) {
        std::cerr << "game: " << error << '\n';
        return 2;
    }
    Options o = options;
    o.prefs_path = ":memory:";  // a new player's game, which leaves the player's own progress alone
    // The window adds its services before the first scene loads. Being declared earlier, it also
    // outlives the session, which is destroyed first.
    auto session = Session::start(o, error, [&](eng::Engine& e) { window->install(e); });
    if (!session) {
        std::cerr << "game: " << error << '\n';
        return 2;
    }
    // play_tour depends on this: the fights need the autoplayer, and some stages call it to switch
    // it off.
    attach_autoplayer(session->engine());
    window->set_hooks(desktop_hooks(session->engine()));
    auto shots = play_tour(*window, *session, options.tour, error);
    if (!shots) {
        std::cerr << "game: " << error << '\n';
        return 1;
    }
    std::cout << "tour: " << shots->size() << " pictures in " << options.tour << " (listed in tour.json)\n";
    return 0;
}

}  // namespace app
