// The in-game scene editor on the shipped level: F2 shows and hides it, a click in the view picks the
// object under it, a field edited there changes the game, and the saved scene passes the content check
// and loads again with the new value. The scenes are a copy, so the shipped ones stay as they are.
#include <filesystem>
#include <fstream>

#include "app/check_content.h"
#include "app/scene_editor_setup.h"
#include "front_fixture.h"
#include "game/combat/terrorist_ai.h"
#include "platform/engine/json.h"
#include "platform/engine/look.h"

namespace {

using namespace front_test;
namespace fs = std::filesystem;

// The shipped assets with a copy of the scenes folder, the rest linked.
class AssetsCopy {
public:
    AssetsCopy() {
        dir_ = fs::temp_directory_path() / ("scene_editor_test_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const auto& entry : fs::directory_iterator(assets_dir())) {
            const fs::path to = dir_ / entry.path().filename();
            if (entry.path().filename() == "scenes") fs::copy(entry.path(), to, fs::copy_options::recursive);
            else fs::create_symlink(entry.path(), to);
        }
    }
    ~AssetsCopy() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string path() const { return dir_.string(); }
    std::string level_file() const { return (dir_ / "scenes" / "RuinsGame.json").string(); }

private:
    fs::path dir_;
};

class SceneEditor : public ::testing::Test {
protected:
    void SetUp() override {
        front::FrontOptions o;
        o.assets_dir = assets.path();
        o.vsync = false;
        o.open_urls = false;
        o.warn = [](const std::string&) {};
        o.scene_editor = app::scene_editor_options(assets.path());
        std::string error;
        window = front::Frontend::open(o, error);
        ASSERT_TRUE(window) << error;
        app::Options options;
        options.scene = "RuinsGame";
        options.assets_dir = assets.path();
        options.prefs_path = ":memory:";
        session = app::Session::start(options, error, [&](eng::Engine& e) { window->install(e); });
        ASSERT_TRUE(session) << error;
        window->set_hooks(app::desktop_hooks(session->engine()));
        run(*window, engine(), 5);
    }
    void TearDown() override {
        session.reset();
        window.reset();
    }
    eng::Engine& engine() { return session->engine(); }
    front::SceneEditor& scene_editor() { return window->scene_editor(); }
    void press_f2() {
        push_key(SDLK_F2, true);
        push_key(SDLK_F2, false);
        run(*window, engine(), 1);
    }
    // A left click at a point of the window, through SDL's event queue.
    void click_window(eng::Vec2 at) {
        push_mouse(SDL_MOUSEMOTION, at);
        push_mouse(SDL_MOUSEBUTTONDOWN, at);
        run(*window, engine(), 1);
        push_mouse(SDL_MOUSEBUTTONUP, at);
        run(*window, engine(), 1);
    }

    AssetsCopy assets;
    std::unique_ptr<front::Frontend> window;
    std::unique_ptr<app::Session> session;
};

TEST_F(SceneEditor, F2ShowsItsWindowsOverTheGameAndHidesThemAgain) {
    front::Capture before, shown, hidden;
    run(*window, engine(), 1, &before);
    EXPECT_FALSE(scene_editor().shown());
    press_f2();
    ASSERT_TRUE(scene_editor().shown());
    run(*window, engine(), 2, &shown);
    press_f2();
    EXPECT_FALSE(scene_editor().shown());
    run(*window, engine(), 2, &hidden);
    std::string error;
    EXPECT_TRUE(front::save_png(shown, std::string(SHOOTER_BINARY_DIR) + "/front_scene_editor.png", error)) << error;
    // The window's title bar, top left, is the scene editor's own colour and gone once it is hidden.
    const Rgb title = pixel(shown, 60, 18);
    EXPECT_FALSE(near(title, pixel(before, 60, 18), 10));
    EXPECT_TRUE(near(pixel(hidden, 60, 18), pixel(before, 60, 18), 30));
}

TEST_F(SceneEditor, APickedEnemysEditedFieldChangesTheGameAndTheSavedSceneLoadsWithIt) {
    eng::Object* guard = engine().find("Levels/L0/GuardLeft");
    ASSERT_TRUE(guard) << "level 0 runs";
    press_f2();
    // A click on the guard in the view picks him (or a part of him).
    const auto at = scene_editor().to_window(guard->position() + eng::Vec3{0, 1.0f, 0});
    ASSERT_TRUE(at);
    click_window(*at);
    eng::Object* picked = scene_editor().selected();
    ASSERT_TRUE(picked);
    EXPECT_TRUE(picked == guard || picked->is_descendant_of(*guard)) << picked->path();
    EXPECT_TRUE(engine().find_including_inactive("Canvas/Objective")->active_self())
        << "the click picked: the game took no finger";

    // Edited as the object window does: the enemy's health (inside a template copy), its place, and a
    // field of an object of the scene's own.
    scene_editor().select(guard);
    auto* ai = guard->get_component<game::TerroristAI>();
    ASSERT_TRUE(ai);
    std::string error;
    ASSERT_TRUE(scene_editor().edit_field(*ai, "Health", 250.0, error)) << error;
    EXPECT_FLOAT_EQ(ai->Health, 250) << "the running game has it at once";
    ASSERT_TRUE(scene_editor().edit_property(*guard, "position", eng::Value::Array{-4.5, 0, 18}, error)) << error;
    eng::Object* sun = engine().find("Sun");
    ASSERT_TRUE(scene_editor().edit_field(*sun->get_component<eng::Lighting>(), "fog_end", 222.0, error)) << error;
    // A value that does not fit is refused and kept out of the save.
    EXPECT_FALSE(scene_editor().edit_field(*ai, "Health", eng::Value("lots"), error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(scene_editor().edits().size(), 3u);

    std::string message;
    ASSERT_TRUE(scene_editor().save(engine(), "", message)) << message;
    EXPECT_NE(message.find("saved 3 edits"), std::string::npos) << message;
    EXPECT_TRUE(scene_editor().edits().empty());
    EXPECT_EQ(app::find_content_problems(assets.path()), std::vector<std::string>{}) << "the content check accepts it";

    // The game loads the saved scene with the new values.
    app::Options options;
    options.headless = true;
    options.scene = "RuinsGame";
    options.assets_dir = assets.path();
    options.prefs_path = ":memory:";
    auto again = app::Session::start(options, error);
    ASSERT_TRUE(again) << error;
    again->engine().advance(1.0f / 60);
    eng::Object* loaded = again->engine().find_including_inactive("Levels/L0/GuardLeft");
    ASSERT_TRUE(loaded);
    EXPECT_FLOAT_EQ(loaded->get_component<game::TerroristAI>()->Health, 250);
    EXPECT_NEAR(loaded->local_position().x, -4.5f, 1e-4);
    EXPECT_FLOAT_EQ(again->engine().find("Sun")->get_component<eng::Lighting>()->fog_end, 222);
    EXPECT_FLOAT_EQ(again->engine().find_including_inactive("Levels/L0/GuardRight")->get_component<game::TerroristAI>()->Health,
                    60)
        << "the other guard keeps its own";
}

TEST_F(SceneEditor, ASaveTheContentCheckRefusesWritesNothing) {
    std::string error, message;
    std::string before;
    {
        std::ifstream in(assets.level_file());
        before.assign(std::istreambuf_iterator<char>(in), {});
    }
    // A level part the mission does not know: the level check refuses the scene.
    eng::Object* controller = engine().find("Controller");
    ASSERT_TRUE(controller);
    eng::Component* c = controller->get_component("GameplayController");
    ASSERT_TRUE(c);
    ASSERT_TRUE(scene_editor().edit_field(*c, "AllLevels", eng::Value::Array{}, error)) << error;
    EXPECT_FALSE(scene_editor().save(engine(), "", message));
    EXPECT_NE(message.find("not saved"), std::string::npos) << message;
    std::ifstream in(assets.level_file());
    const std::string after((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(after, before);
    EXPECT_EQ(scene_editor().edits().size(), 1u) << "kept for another try";
}

}  // namespace
