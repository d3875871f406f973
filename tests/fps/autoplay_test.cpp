// End to end, headless: the autoplay controller finds a target it can see, turns to it with the touch
// aiming, shoots it through real ray casts and reloads, as a person with the touch controls would.
#include "engine/register_components.h"
#include "engine/scene/content_loader.h"
#include "fps/autoplay/autoplay.h"
#include "tests/fps/fps_fixture.h"

namespace {

using namespace fps_test;

class AutoplayTest : public FpsTest {
protected:
    // An enemy standing at `at`: a root tagged "enemy_soldier" with a torso and a head hit collider.
    eng::Object* enemy(const std::string& name, Vec3 at) {
        eng::Object* root = engine.create_object(name);
        root->set_tag("enemy_soldier");
        root->set_position(at);
        part("head", at + Vec3{0, 1.7f, 0}, fps::hit_receiver_layer, "Head", root);
        part("torso", at + Vec3{0, 1.1f, 0}, fps::hit_receiver_layer, "Body", root);
        return root;
    }
    static std::size_t hits_on(const eng::Object* root) {
        std::size_t n = 0;
        for (auto* d : root->get_components_in_children<DamageRecorder>()) n += d->hits.size();
        return n;
    }
};

TEST_F(AutoplayTest, ShootsTheEnemyItCanSeeAndReloadsOnTheWay) {
    Rig r = rig();
    r.guns[0]->weapon_values.magazine = 4;
    eng::Object* seen = enemy("seen", {8, 0, 14});
    eng::Object* hidden = enemy("hidden", {-8, 0, 14});
    wall({-8, 1.5f, 10}, {4, 3, 0.5f});
    auto* bot = engine.create_object("autoplay")->add_component<fps::Autoplay>();
    frames(240);
    EXPECT_EQ(bot->target(), seen);
    EXPECT_GE(hits_on(seen), 6u) << "a magazine of 4 and more after the reload";
    EXPECT_EQ(hits_on(hidden), 0u);
    EXPECT_LT(r.guns[0]->values().reserve, 90) << "it reloaded";
    EXPECT_TRUE(r.look->canAim) << "it aims with the touch aiming, as the drag link does";
}

TEST_F(AutoplayTest, WithNothingInSightItLooksAroundAndWalks) {
    Rig r = rig();
    auto* bot = engine.create_object("autoplay")->add_component<fps::Autoplay>();
    const float yaw_before = r.look->yaw();
    frames(60);
    EXPECT_EQ(bot->target(), nullptr);
    EXPECT_FALSE(r.input->fire_hold());
    EXPECT_GT(r.player->position().z, 1.0f);
    EXPECT_NE(r.look->yaw(), yaw_before);
}

TEST_F(AutoplayTest, ADeadPlayerLetsGoOfTheControls) {
    Rig r = rig();
    enemy("enemy", {0, 0, 10});
    engine.create_object("autoplay")->add_component<fps::Autoplay>();
    frames(60);
    ASSERT_TRUE(r.input->fire_hold());
    r.body->apply_damage(100, nullptr, false);
    frames(2);
    EXPECT_FALSE(r.input->fire_hold());
    EXPECT_FALSE(r.joystick->dragged());
    EXPECT_FALSE(r.look->canAim);
}

// The player rig as the levels carry it (assets/templates/fps_player.json), wired to a joystick the way
// a level's user interface is, played by the autoplay controller.
TEST(AutoplayOnTheShippedRig, ShootsAnEnemyWithTheStartingPistol) {
    eng::register_engine_components();
    fps::register_fps_components();
    eng::register_type<DamageRecorder>();
    eng::Engine engine;
    // Only the package's components are registered here, so the game's own templates cannot load;
    // the rig must.
    for (const auto& problem : eng::load_content(engine, SHOOTER_SOURCE_DIR "/assets"))
        EXPECT_EQ(problem.find("fps_player"), std::string::npos) << problem;
    auto rig = engine.assets().find<eng::Template>("fps_player");
    ASSERT_TRUE(rig);

    engine.create_object("ground")->add_component<eng::BoxCollider>()->size = {100, 0.2f, 100};
    auto* stick = engine.create_object("Joystick")->add_component<kits::Joystick>();
    eng::Object* root = eng::instantiate(engine, rig, {0, 0.1f, 0}, eng::Quat::identity());
    auto* input = root->get_component_in_children<fps::PlayerInput>();
    ASSERT_TRUE(input);
    input->Joystick = stick;

    eng::Object* enemy = engine.create_object("enemy");
    enemy->set_tag("enemy_soldier");
    eng::Object* torso = engine.create_object("torso", enemy);
    torso->set_position({-6, 1.6f, 12});
    torso->set_layer(fps::hit_receiver_layer);
    torso->add_component<eng::CapsuleCollider>();
    auto* router = torso->add_component<DamageRecorder>();
    engine.create_object("autoplay")->add_component<fps::Autoplay>();

    for (int i = 0; i < 300; ++i) engine.advance(1.0f / 60);
    EXPECT_GE(router->hits.size(), 3u);
    auto* weapons = root->get_component_in_children<fps::WeaponInventory>();
    EXPECT_EQ(weapons->current_index(), 0);
    EXPECT_LT(weapons->current_weapon()->values().magazine + weapons->current_weapon()->values().reserve, 60);
}

}  // namespace
