// The world drawn as a game, seen in screenshots: a soldier's model takes the pose of its animator's
// state, the sun's shadows fall away from it, and every level of the mission starts on a picture of
// its own. Pictures are kept in the build folder (front_*.png) for a person to look at.
#include <gtest/gtest.h>

#include <cmath>

#include "front_fixture.h"
#include "platform/engine/animation.h"
#include "platform/engine/look.h"
#include "platform/engine/terrain.h"
#include "platform/engine/ui.h"

namespace {

using namespace front_test;

void save(const front::Capture& c, const std::string& name) {
    std::string error;
    EXPECT_TRUE(front::save_png(c, std::string(SHOOTER_BINARY_DIR) + "/" + name, error)) << error;
}

// Pixels of the rect (top left x, y, width w, height h) that differ by more than a little.
int differing(const front::Capture& a, const front::Capture& b, int x, int y, int w, int h) {
    int n = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            const Rgb p = pixel(a, i, j), q = pixel(b, i, j);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60) ++n;
        }
    return n;
}

float brightness(const front::Capture& c, int x, int y, int r = 3) {
    float sum = 0;
    int n = 0;
    for (int j = y - r; j <= y + r; ++j)
        for (int i = x - r; i <= x + r; ++i) {
            const Rgb p = pixel(c, i, j);
            sum += static_cast<float>(p.r + p.g + p.b);
            ++n;
        }
    return sum / static_cast<float>(n);
}

// A small world made in code on the shipped content: a lit ground, the eye 4 m in front of a soldier
// facing it, and a box to the side.
class ModelWorld : public ::testing::Test {
protected:
    void SetUp() override {
        window = open_window(assets_dir());
        ASSERT_TRUE(window);
        window->install(engine);
        for (auto& problem : app::install_content(engine, assets_dir())) ADD_FAILURE() << problem;
        auto* sun = engine.create_object("Sun");
        sun->set_rotation(eng::Quat::from_euler({50, 30, 0}));  // down and towards +z and +x
        auto* light = sun->add_component<eng::Lighting>();
        light->fog_end = 0;
        auto* eye = engine.create_object("Eye");
        eye->set_position({0, 1.1f, -4.5f});
        eye->add_component<eng::Camera>()->field_of_view = 50;
        auto* ground = engine.create_object("Ground")->add_component<eng::Look>();
        ground->shape = eng::LookShape::Plane;
        ground->size = {60, 1, 60};
        ground->color = {0.7f, 0.65f, 0.5f, 1};
        soldier = engine.create_object("Soldier");
        soldier->set_rotation(eng::Quat::from_euler({0, 180, 0}));
        auto* look = soldier->add_component<eng::Look>();
        look->model = "soldier_guard";
        look->shape = eng::LookShape::Capsule;
        animator = soldier->add_component<eng::Animator>();
        animator->controller = engine.assets().find<eng::AnimatorData>("Soldier");
        ASSERT_TRUE(animator->controller);
    }

    front::Capture shot(int frames) {
        front::Capture c;
        run(*window, engine, frames, &c);
        return c;
    }

    std::unique_ptr<front::Frontend> window;
    eng::Engine engine;
    eng::Object* soldier = nullptr;
    eng::Animator* animator = nullptr;
};

TEST_F(ModelWorld, ASoldiersPoseDiffersBetweenIdleRunAndDeath) {
    const front::Capture idle = shot(20);
    save(idle, "front_soldier_idle.png");
    animator->set_float("State_ID", 2);
    const front::Capture run = shot(17);  // a quarter of a stride into the run
    save(run, "front_soldier_run.png");
    animator->play("Dead");
    const front::Capture dead = shot(100);
    save(dead, "front_soldier_dead.png");
    // The soldier stands in the middle of the view, about 300 pixels tall.
    const int x = 540, y = 180, w = 200, h = 480;
    const int area = w * h;
    EXPECT_GT(differing(idle, run, x, y, w, h), area / 50) << "running moves the limbs";
    EXPECT_GT(differing(idle, dead, x, y, w, h), area / 8) << "the dead soldier lies on the ground";
    EXPECT_GT(differing(run, dead, x, y, w, h), area / 8);
    // Only the soldier is a model here: one draw for it, however it is posed.
    EXPECT_LE(window->draw_calls(), 6);
}

TEST_F(ModelWorld, TheSunsShadowFallsOnTheGroundOnTheSideAwayFromTheLight) {
    soldier->set_active(false);
    auto* block = engine.create_object("Block");
    block->set_position({0, 0.5f, 0});
    block->add_component<eng::Look>()->color = {0.9f, 0.9f, 0.9f, 1};
    const front::Capture c = shot(3);
    save(c, "front_shadow.png");
    // The sun shines towards +x and +z: the shadow lies to the block's right on screen and behind it;
    // the ground on the lit left side keeps its light.
    const float shadowed = brightness(c, 760, 530);
    const float lit = brightness(c, 520, 530);
    EXPECT_LT(shadowed, lit * 0.8f) << "shadow " << shadowed << " against lit " << lit;
}

// A terrain with a hill in front of the eye: the hill rises over the horizon a flat terrain shows, its
// side towards the sun is brighter than the side away from it, and the pictures follow its shares.
TEST_F(ModelWorld, TheGroundIsAHeightFieldWithAHillLitByTheSun) {
    soldier->set_active(false);
    engine.find("Ground")->set_active(false);
    engine.find("Sun")->set_rotation(eng::Quat::from_euler({35, 90, 0}));  // low, travelling towards +x
    auto hill = [](float top) {
        auto f = std::make_shared<eng::HeightField>();
        f->columns = f->rows = 61;
        for (int r = 0; r < 61; ++r)
            for (int c = 0; c < 61; ++c) {
                const float x = static_cast<float>(c - 30), z = static_cast<float>(r - 30) - 10;
                const float h = top * std::exp(-(x * x + z * z) / 200);
                f->heights.push_back(h);
                const auto rock = static_cast<std::uint8_t>(std::min(255.0f, h * 40));
                f->shares.push_back({static_cast<std::uint8_t>(255 - rock), 0, rock, 0});
            }
        return f;
    };
    auto* t = engine.create_object("Terrain")->add_component<eng::Terrain>();
    t->object().set_position({0, 0, 20});
    t->size = {60, 60};
    for (const char* layer : {"terrain_sand", "terrain_grass", "terrain_rock", "terrain_road"})
        t->layers.push_back(engine.assets().find<eng::Sprite>(layer));
    t->set_field(hill(0));
    const front::Capture flat = shot(3);
    save(flat, "front_terrain_flat.png");
    t->set_field(hill(10));
    const front::Capture hilly = shot(3);
    save(hilly, "front_terrain_hill.png");
    // Between the hill's top and the horizon, in the middle of the view, sky becomes ground.
    EXPECT_GT(differing(flat, hilly, 480, 250, 320, 100), 320 * 100 / 2) << "the hill rises over the horizon";
    EXPECT_LT(differing(flat, hilly, 0, 0, 1280, 120), 100) << "the sky above stays";
    const float lit = brightness(hilly, 420, 300, 8), away = brightness(hilly, 860, 300, 8);
    EXPECT_GT(lit, away * 1.2f) << "the side towards the sun " << lit << " against the side away " << away;
    EXPECT_LE(window->draw_calls(), 8) << "the terrain is a few calls, not one per cell";
}

// Effects show from the moment their object becomes active and are gone once their particles die;
// weather fills the view for as long as it is on.
TEST_F(ModelWorld, ParticlesShowWhenStartedAndFadeAway) {
    soldier->set_active(false);
    const front::Capture before = shot(2);
    struct Case {
        eng::ParticleEffect effect;
        eng::Vec3 at;
        int frames_on;
        float seconds_later;
        bool lasts;
        int pixels;  // that must change while it shows
    };
    const Case cases[] = {{eng::ParticleEffect::Explosion, {0, 1, 2}, 12, 8, false, 50000},
                          {eng::ParticleEffect::Blood, {0, 1.2f, 0}, 6, 2, false, 300},
                          {eng::ParticleEffect::Rain, {0, 0, 0}, 10, 2, true, 1000}};
    for (const Case& c : cases) {
        auto* o = engine.create_object("Effect");
        o->set_position(c.at);
        o->add_component<eng::ParticleEmitter>()->effect = c.effect;
        const front::Capture on = shot(c.frames_on);
        save(on, "front_effect_" + std::to_string(static_cast<int>(c.effect)) + ".png");
        EXPECT_GT(differing(before, on, 0, 0, 1280, 720), c.pixels) << static_cast<int>(c.effect);
        for (float t = 0; t < c.seconds_later; t += 0.5f) window->frame(engine, 0.5f);
        const front::Capture later = shot(1);
        if (c.lasts) EXPECT_GT(differing(before, later, 0, 0, 1280, 720), c.pixels) << static_cast<int>(c.effect);
        else EXPECT_LT(differing(before, later, 0, 0, 1280, 720), 200) << static_cast<int>(c.effect);
        engine.destroy(o);
        shot(1);
    }
}

// Every level of the mission starts on a picture of its own place.
TEST(LevelPictures, EachLevelsStartPictureDiffersFromTheOthers) {
    auto window = open_window(assets_dir());
    ASSERT_TRUE(window);
    auto session = start_game(*window, "RuinsGame");
    ASSERT_TRUE(session);
    eng::Engine& e = session->engine();
    std::vector<front::Capture> pictures;
    for (int level = 0; level < 9; ++level) {
        e.prefs().set_int("SelectedLevel", level);
        e.load_scene("RuinsGame");
        run(*window, e, 3);
        // The view behind the objective's panel, as the player sees it once the panel is closed.
        if (auto* close = e.find("Canvas/Objective/Close"))
            if (auto* b = close->get_component<eng::Button>()) b->click();
        front::Capture c;
        run(*window, e, 2, &c);
        save(c, "front_level_" + std::to_string(level) + ".png");
        pictures.push_back(std::move(c));
    }
    for (std::size_t a = 0; a < pictures.size(); ++a)
        for (std::size_t b = a + 1; b < pictures.size(); ++b)
            EXPECT_GT(differing(pictures[a], pictures[b], 0, 0, 1280, 720), 1280 * 720 / 20)
                << "levels " << a << " and " << b << " start on the same picture";
}


}  // namespace
