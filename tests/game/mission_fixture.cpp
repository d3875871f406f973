/*
 * Builds the level scene in memory for the mission tests, with recording stubs for input, look,
 * loadout, sound and ads. SetUp registers the kinds, points the shared g_calls at the fixture's
 * list and installs the scene source; start_level then loads "RuinsGame", which builds the scene
 * afresh. The stubs append what the level code asks of them, stamped with both clocks, while
 * run_until and run_for step the engine. Tests read the result through count, first, started and
 * lookups by path. Each load replaces the objects, so references taken before a start_level must
 * not be used after it.
 */
#include "tests/game/mission_fixture.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "engine/access.h"
#include "engine/register_components.h"
#include "game/mission/level_complete.h"
#include "game/shared/kill_counter.h"
#include "game/mission/level_failed.h"
#include "game/mission/level_objective.h"
#include "platform/engine/number_text.h"
#include "game/mission/register.h"
#include "platform/engine/animation.h"
#include "platform/player_package.h"
#include "game/shared/sound_controls.h"
#include "game/shared/weapon_loadout.h"

namespace mission_test {

namespace {

using eng::Object;

// The running test's list, not owned. The scene builder makes the stubs without access to the
// fixture, so they reach the list through this pointer; it is null outside a test.
std::vector<Call>* g_calls = nullptr;

// Does nothing without a test's list. Both clocks are stored because they part as soon as the time
// scale is not 1.
void record(const eng::Component& c, std::string what) {
    if (g_calls) g_calls->push_back({std::move(what), c.engine().time(), c.engine().real_time()});
}

// The player package's input component as far as the level uses it: the joystick switch, and the
// slow-motion window, which eases the time scale down like the package's bullet time and, once the
// real-time clock passes its end, reports to the status listener.
class RecordingInput : public fps::PlayerInputControls {
public:
    void enableJoystick(bool enable) override {
        record(*this, std::string("enableJoystick ") + (enable ? "on" : "off"));
    }
    // The window's end lies on the real clock, so slow motion does not stretch it: 2 seconds at
    // scale 0.25 pass only half a second of game time.
    void allowSlomoEffetct(bool allow, float forTime) override {
        record(*this, std::string("allowSlomoEffetct ") + (allow ? "true " : "false ") + eng::shortest_text(forTime));
        window = allow;
        window_end = engine().real_time() + forTime;
        // A scale of 0 is a paused game and is left alone; slowing it would set it moving again.
        if (allow && engine().time_scale() > 0) engine().set_time_scale(0.25f);
    }
    // Reports the end of the window once, on the first frame past it.
    void on_frame() override {
        if (!window || engine().real_time() <= window_end) return;
        // Closed before the listener is called, so a new window opened by the listener is not
        // wiped afterwards.
        window = false;
        // A game paused during the window stays paused; only a running one goes back to full
        // speed.
        if (engine().time_scale() > 0) engine().set_time_scale(1);
        record(*this, "CheckGameStatus");
        if (auto* listener = engine().find_component<fps::PlayerStatusListener>()) listener->CheckGameStatus();
    }
    void Fire_UI(bool) override {}
    void Zoom_UI(bool) override {}
    void jump_UI(bool) override {}
    void ThrowGrenades(bool) override {}
    void SwitchWeapon(bool) override {}
    void PickWeapon(bool) override {}
    void ShowPickUpControls(bool, std::string) override {}
    static void describe(eng::TypeBuilder<RecordingInput>& t) {
        t.name("RecordingInput");
        t.state("window", &RecordingInput::window);
        t.state("window_end", &RecordingInput::window_end);
    }
    bool window = false;
    double window_end = 0;
};

// Keeps the last sensitivity as well as recording it, so code that reads it back gets the value it
// set, or 1 before that.
class RecordingLook : public fps::LookControls {
public:
    void setSens(float value) override {
        sens = value;
        record(*this, "setSens " + eng::shortest_text(value));
    }
    void allowAiming(bool) override {}
    void setPointer(eng::Vec2) override {}
    float sensitivity() const override { return sens; }
    static void describe(eng::TypeBuilder<RecordingLook>& t) {
        t.name("RecordingLook");
        t.state("sens", &RecordingLook::sens);
    }
    float sens = 1;
};

// Two bases: the component lets it sit on a scene object, the interface is what takes the level's
// call.
class RecordingLoadout : public eng::Component, public game::WeaponLoadout {
public:
    void setWeapon(int wID, int b) override {
        record(*this, "setWeapon " + std::to_string(wID) + " " + std::to_string(b));
    }
};

class RecordingSound : public eng::Component, public game::SoundControls {
public:
    void InGamePlay() override { record(*this, "InGamePlay"); }
    void GameComplete() override { record(*this, "GameComplete"); }
    void GameOverSound() override { record(*this, "GameOverSound"); }
    void RewardSoundPlay() override { record(*this, "RewardSoundPlay"); }
    void MenuMusicPlay() override { record(*this, "MenuMusicPlay"); }
    void StopMusicPlay() override { record(*this, "StopMusicPlay"); }
    void ButtonClickPlay() override { record(*this, "ButtonClickPlay"); }
    void PlayButtonClickPlay() override { record(*this, "PlayButtonClickPlay"); }
    // These names are what calls by name and scene bindings use. Four of the sounds are listed;
    // the other four can be reached only through the interface.
    static void describe(eng::TypeBuilder<RecordingSound>& t) {
        t.name("SoundController");
        t.op("InGamePlay", &RecordingSound::InGamePlay);
        t.op("GameComplete", &RecordingSound::GameComplete);
        t.op("GameOverSound", &RecordingSound::GameOverSound);
        t.op("RewardSoundPlay", &RecordingSound::RewardSoundPlay);
    }
};

// The ad waterfall's two requests, as the facade sends them to "Main Camera".
class RecordingAds : public eng::Component {
public:
    // Reached by name through describe, not through a shared interface, so the two operation names
    // there have to match the sender's.
    void LoadAd() { record(*this, "LoadAd"); }
    void ShowAd(bool levelEnd) { record(*this, std::string("ShowAd ") + (levelEnd ? "true" : "false")); }
    static void describe(eng::TypeBuilder<RecordingAds>& t) {
        t.name("LoadsAds");
        t.op("LoadAd", &RecordingAds::LoadAd);
        t.op("ShowAd", &RecordingAds::ShowAd);
    }
};

// Says when its object appears, with the progress saved at that moment, and takes scene bindings.
class Probe : public eng::Component {
public:
    // Writes the saved progress into the text itself, for example "Complete shown, TotalLevels 2,
    // TotalCash 100". A reward saved only after its panel opened would show the old numbers. Tests
    // compare whole strings, so the wording matters.
    void on_enabled() override {
        auto& p = engine().prefs();
        record(*this, object().name() + " shown, TotalLevels " + std::to_string(p.get_int("TotalLevels")) +
                          ", TotalCash " + std::to_string(p.get_int("TotalCash")));
    }
    void Poke() { record(*this, "Poke"); }
    static void describe(eng::TypeBuilder<Probe>& t) {
        t.name("MissionProbe");
        t.op("Poke", &Probe::Poke);
    }
};

// The name is what started() counts by.
std::shared_ptr<const eng::AudioClip> clip(const char* name) {
    auto c = std::make_shared<eng::AudioClip>();
    c->name = name;
    c->length = 1;
    return c;
}

std::shared_ptr<const eng::AnimatorData> animator_data() {
    // Parsed once and shared by every animator of every test; it is const, so no scene can change
    // it for the next.
    static const auto data = [] {
        eng::Value::Array states;
        // The tests compare current_state_name() with these names, and the level's scripts have to
        // find their states among them.
        for (const char* s : {"Idle", "Run", "Bomb", "Die"}) states.push_back(eng::Value::Map{{"name", s}});
        std::string error;
        eng::Value data = eng::Value::Map{{"states", states}, {"default_state", "Idle"}};
        return eng::AnimatorData::parse("people", data, error);
    }();
    return data;
}

template <class T>
T* add(eng::Engine& e, const char* name, Object* parent = nullptr) {
    return e.create_object(name, parent)->add_component<T>();
}

// Stand-ins that carry the documented kind name of a component other subsystems write are kept out of
// the global registry, where they would shadow the real kind for every later scene file.
template <class T>
const eng::ComponentType& unlisted_type() {
    // Made once for each T and kept for the whole run, because attached components are given its
    // address.
    static const eng::ComponentType type = [] {
        eng::ComponentType t;
        // Fills in by hand the C++ type, the hooks and the described members that the engine
        // needs, without entering the kind in the registry.
        t.cpp_type = std::type_index(typeid(T));
        t.hooks = eng::hooks_of<T>();
        eng::TypeBuilder<T> b(t);
        T::describe(b);
        return t;
    }();
    return type;
}

template <class T>
void add_unlisted(eng::Engine& e, const char* name) {
    // Passes the private type along with the component, so it answers to its described name
    // although the registry does not know it.
    eng::EngineAccess::attach_component(*e.create_object(name), std::make_unique<T>(), std::type_index(typeid(T)),
                                        eng::hooks_of<T>(), &unlisted_type<T>());
}

// Object and clip share one name, so started("alarm") counts the source at "Audio/alarm".
eng::AudioSource* sound(eng::Engine& e, const char* name, Object* parent) {
    auto* s = add<eng::AudioSource>(e, name, parent);
    s->clip = clip(name);
    return s;
}

eng::Animator* person(eng::Engine& e, const std::string& name, Object* parent) {
    auto* a = add<eng::Animator>(e, name.c_str(), parent);
    a->controller = animator_data();
    return a;
}

// Returns its argument, so an object can be made, hidden and assigned in one expression.
Object* hidden(Object* o) {
    o->set_active(false);
    return o;
}

void build_level_scene(eng::Engine& e, const LevelSceneOptions& options) {
    if (options.game_data) {
        game::Mission mission{"Ruins", "Clear the ruins", {}};
        const char* objectives[kLevels] = {"Clear the village", "Hold the bridge", "Take out the officer", "Escape"};
        for (int i = 0; i < kLevels; ++i)
            mission.Levels.push_back({objectives[i], kRewards[i], kTargets[i], i == kSniperLevel});
        add<game::GameData>(e, "GameData")->Missions = {mission};
    }
    add_unlisted<RecordingAds>(e, "Main Camera");
    // Optional, like the mission data and the look, so a test can run the level without it.
    if (options.sound_controller) add_unlisted<RecordingSound>(e, "Sound");
    add<RecordingLoadout>(e, "Loadout");
    Object* player = e.create_object("Player");
    player->add_component<RecordingInput>();
    if (options.look_component) add<RecordingLook>(e, "Camera", player);

    auto* c = add<game::GameplayController>(e, "Controller");
    add<game::GameManager>(e, "Manager");
    c->Player = player;

    Object* levels = e.create_object("Levels");
    Object* poses = e.create_object("Poses");
    for (int i = 0; i < kLevels; ++i) {
        Object* part = e.create_object("Level" + std::to_string(i), levels);
        // The level starts with exactly as many tagged enemies as it has targets.
        for (int j = 0; j < kTargets[i]; ++j) {
            Object* enemy = e.create_object("Enemy" + std::to_string(j), part);
            enemy->set_tag("enemy_soldier");
            // Only the first enemy has an animated body, enough for a test to see whether a
            // scripted run reaches the enemies.
            if (j == 0) person(e, "Body", enemy);
        }
        Object* pose = e.create_object("Start" + std::to_string(i), poses);
        // A different place and heading for each level, so a start at the wrong pose shows: level
        // 2 begins at (20, 0, 5), turned by 180 degrees.
        pose->set_position({10.0f * i, 0, 5});
        pose->set_euler_angles({0, 90.0f * i, 0});
        game::LevelDesing design;
        design.PlayerStartPose = pose;
        design.LevelObj = part;
        // Only level 1 gets its own bullet count; the others keep the default, so a mix-up between
        // levels can be noticed.
        if (i == 1) design.SniperBullets = 9;
        c->AllLevels.push_back(design);
    }
    // Carries the enemy tag but starts inactive, so it is left out of the count until the scripted
    // event switches it on.
    Object* extra = hidden(e.create_object("Reinforcement", e.find("Levels/Level0")));
    extra->set_tag("enemy_soldier");
    c->level2Enemy = extra;
    Object* civilians = e.create_object("Civilians");
    // Pointers to the controller's five separate fields let one loop fill them; slot 0 gets
    // "Civilian1".
    eng::Ref<eng::Animator>* slots[] = {&c->Cicilian1, &c->Cicilian2, &c->Cicilian3, &c->Cicilian4, &c->Cicilian5};
    for (int i = 0; i < 5; ++i) *slots[i] = person(e, "Civilian" + std::to_string(i + 1), civilians);
    c->level5Enemy = person(e, "Bomber", civilians);
    c->Blast = hidden(e.create_object("Blast", civilians));
    c->blast2 = hidden(e.create_object("Blast2", civilians));

    Object* audio = e.create_object("Audio");
    c->BulletHit = sound(e, "hit", audio);
    c->TargetEscaped = sound(e, "escaped", audio);
    c->ObjectiveCompleted = sound(e, "completed", audio);
    c->objectEscaping = sound(e, "escaping", audio);
    c->AlramSound = sound(e, "alarm", audio);

    Object* canvas = e.create_object("Canvas");
    c->TargetTxt = add<eng::Text>(e, "EnemiesLeft", canvas);
    c->ScoreTxt = add<eng::Text>(e, "Score", canvas);
    c->kills = add<eng::Text>(e, "Kills", canvas);
    c->PlayerHealthBar = add<eng::Image>(e, "Health", canvas);
    c->BloodImg = hidden(e.create_object("Blood", canvas));

    // Hidden before its component is added, so the panel's start waits until the controller opens
    // it. The other panels are made the same way.
    Object* objective = hidden(e.create_object("Objective", canvas));
    auto* lo = objective->add_component<game::LevelObjective>();
    lo->_objectiveTxt = add<eng::Text>(e, "Text", objective);
    lo->_rewardTxt = add<eng::Text>(e, "Reward", objective);
    lo->CloseBtn = add<eng::Button>(e, "Close", objective);
    Object* probe = e.create_object("Probe");
    probe->add_component<Probe>();
    // Bound by kind and operation name, as in a scene file, so both must equal the names in
    // Probe::describe.
    lo->CloseBtn->on_click.push_back({probe, "MissionProbe", "Poke", {}, false});
    c->_levelObjectivePanel = objective;

    Object* complete = hidden(e.create_object("Complete", canvas));
    auto* lc = complete->add_component<game::LevelComplete>();
    // Sits on the win panel itself, so it fires at the moment the panel opens.
    complete->add_component<Probe>();
    lc->Button1 = hidden(e.create_object("Home", complete));
    lc->Button2 = hidden(e.create_object("Next", complete));
    c->won_reward_text = add<eng::Text>(e, "Reward", complete);
    c->_levelComplete = complete;

    Object* failed = hidden(e.create_object("Failed", canvas));
    auto* lf = failed->add_component<game::LevelFailed>();
    lf->CashReward = add<eng::Text>(e, "Cash", failed);
    c->failed_reason_text = add<eng::Text>(e, "Reason", failed);
    // Hidden at first, because the panel brings up its buttons only after a delay.
    lf->Button1 = hidden(e.create_object("Home", failed));
    lf->Button2 = hidden(e.create_object("Replay", failed));
    c->_levelFailed = failed;

    Object* pause = hidden(e.create_object("Pause", canvas));
    auto* lp = pause->add_component<game::LevelPause>();
    lp->SenSlider = add<eng::Slider>(e, "Slider", pause);
    // The range is set before the handler is bound, so this setup cannot reach the pause panel as
    // a change by the player.
    lp->SenSlider->set_range(0, 10);
    lp->SenSlider->on_value_changed.push_back({pause, "LevelPause", "updateSliderValue", {}, true});
    lp->senTxt = add<eng::Text>(e, "Sens", pause);
    c->_levelPaused = pause;
}

// "RuinsGame" is the level scene; every other scene of the build list is one empty object.
class LevelScenes : public eng::SceneSource {
public:
    explicit LevelScenes(const LevelSceneOptions& o) : options_(o) {}
    struct Scene : eng::PreparedScene {
        std::string name;
        const LevelSceneOptions* options;
        // Reads the options when the scene is built, not when it is prepared, so a test may change
        // them up to its start_level.
        void build(eng::Engine& e) override {
            if (name == "RuinsGame") build_level_scene(e, *options);
            else e.create_object(name);
        }
    };
    // Accepts any name and so never reports an error; which scenes can be loaded is decided by the
    // build list.
    std::shared_ptr<eng::PreparedScene> prepare(const std::string& name, std::string&) override {
        auto s = std::make_shared<Scene>();
        s->name = name;
        s->options = &options_;
        return s;
    }

private:
    // A reference to the fixture's options, not a copy, so the fixture has to outlive its use.
    const LevelSceneOptions& options_;
};

}  // namespace

void MissionTest::SetUp() {
    eng::register_engine_components();
    game::register_mission_components();
    // Only the stubs whose names do not clash are registered; the sound and ad stubs carry real
    // kind names and go through add_unlisted.
    eng::register_type<RecordingInput>();
    eng::register_type<RecordingLook>();
    eng::register_type<Probe>();
    // Statics outlive scenes, and so tests.
    game::terrorist_kill_count = 0;
    game::GameplayController::next = false;
    // Set before any scene is built, so that calls made while a level starts are recorded too.
    g_calls = &calls;
    auto voice = std::make_unique<kits::RecordingSpeech>();
    // The plain pointer is taken before ownership moves to the engine, and it is good for as long
    // as the engine keeps the system.
    speech = voice.get();
    engine.add_system(std::move(voice));
    engine.set_build_list({"Startup", "MainMenu", "Loading 1", "RuinsGame", "CutScene"});
    engine.set_scene_source(std::make_shared<LevelScenes>(options));
}

// Cuts the stubs off from the list before the fixture's members are destroyed, so that a late call
// is dropped and not written into a dead vector.
void MissionTest::TearDown() { g_calls = nullptr; }

void MissionTest::start_level() {
    // Enemies remembered from the last scene mean nothing in the new one.
    dying.clear();
    ASSERT_TRUE(engine.load_scene("RuinsGame"));
    engine.advance(0);      // the scene is built at the end of this frame
    engine.advance(kFrame);  // first-active calls and the first frame
}

void MissionTest::start_level(int selected, int total_levels) {
    // Stored before the load, because the level reads its choice while it starts.
    engine.prefs().set_int("SelectedLevel", selected);
    engine.prefs().set_int("TotalLevels", total_levels);
    start_level();
}

game::GameplayController& MissionTest::controller() const {
    return *object("Controller").get_component<game::GameplayController>();
}

game::GameManager& MissionTest::manager() const { return *object("Manager").get_component<game::GameManager>(); }

// Also finds inactive objects, such as closed panels. A wrong path throws, which fails the test
// with the path named instead of crashing on a null pointer.
eng::Object& MissionTest::object(const std::string& path) const {
    eng::Object* o = engine.find_including_inactive(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
}

eng::Text& MissionTest::text(const std::string& path) const { return *object(path).get_component<eng::Text>(); }

// Looks at the parents too: a button switched on inside a closed panel still counts as inactive.
bool MissionTest::active(const std::string& path) const { return object(path).active_in_hierarchy(); }

// Kills one enemy per call, as the game would: count it, tell the manager, remove the body a
// second later. Three calls in a row take three different enemies, even though the first is still
// in the scene and still tagged.
void MissionTest::kill_enemy() {
    for (eng::Object* enemy : engine.find_all_with_tag("enemy_soldier")) {
        // Already dead: it stays in the scene, counted, until the end of its last second.
        auto same = [&](const eng::Ref<eng::Object>& d) { return d == enemy; };
        if (std::any_of(dying.begin(), dying.end(), same)) continue;
        // Noted before the manager is told, so the enemy cannot be picked twice.
        dying.emplace_back(enemy);
        game::terrorist_kill_count += 1;  // as a dying enemy counts itself, then reports the kill
        manager().updateTerroristKills();
        engine.destroy(enemy, 1.0f);
        return;
    }
    FAIL() << "no enemy left to kill";
}

// Returns the real seconds waited, 0 if the condition already held, or -1 on a timeout. The limit
// is on the real clock, so a slowed or paused game cannot make the wait endless.
double MissionTest::run_until(const std::function<bool()>& done, double max_real) {
    double start = engine.real_time();
    while (!done()) {
        if (engine.real_time() - start > max_real) return -1;
        engine.advance(kFrame);
    }
    return engine.real_time() - start;
}

void MissionTest::run_for(double real_seconds) {
    // The small margin below keeps rounding in the summed frame times from adding one frame too
    // many.
    double end = engine.real_time() + real_seconds;
    while (engine.real_time() < end - 1e-9) engine.advance(kFrame);
}

// Compares the whole text, arguments included, so "ShowAd true" does not count "ShowAd false".
int MissionTest::count(const std::string& what) const {
    int n = 0;
    for (auto& c : calls) n += c.what == what;
    return n;
}

// The earliest matching call, or null. It points into the list, which may move as it grows, so it
// should be read before more frames run.
const Call* MissionTest::first(const std::string& what) const {
    for (auto& c : calls)
        if (c.what == what) return &c;
    return nullptr;
}

// Reads the engine's own audio log, not the recorded calls, so it covers the scene's sound sources
// and not the sound stub.
int MissionTest::started(const std::string& clip) { return eng::audio(engine).log().started_count(clip); }

}  // namespace mission_test
