// The player body: the damage entry and its health report, death, and the use ray with its pick-up
// controls.
#include <cmath>
#include <functional>

#include "tests/fps/fps_fixture.h"

namespace {

using namespace fps_test;

// Damage cases call the body directly and read what the recorder in the game manager's place was
// told. The use-ray tests need the full rig, because the camera's aim decides which item is found.
class PlayerBodyTest : public FpsTest {};

TEST_F(PlayerBodyTest, EveryProcessedHitReportsTheHitPointsAndBelowOneThePlayerDies) {
    struct Case {
        const char* what;
        float hit_points;
        bool invulnerable;
        float damage;
        std::vector<float> reports;
        float after;
        bool dead;
    };
    const float nan = std::nanf("");
    // The reports column lists the hit points after the hit; an empty list means that nothing may
    // be reported. Death comes below 1, not at 0: 10 - 9.05 = 0.95 kills, while 10 - 9 = 1 does
    // not. A body that starts at 0.5 is not dead either, since it is a processed hit that kills,
    // not the low value. Results below 0 are not clamped.
    const Case cases[] = {
        {"a hit", 100, false, 30, {70}, 70, false},
        {"invulnerable: reported unchanged", 100, true, 30, {100}, 100, false},
        {"already below 1: ignored", 0.5f, false, 10, {}, 0.5f, false},
        {"leaving 0.95 kills", 10, false, 9.05f, {0.95f}, 0.95f, true},
        {"exactly 1 lives", 10, false, 9, {1}, 1, false},
        {"past 0: reported negative", 10, false, 25, {-15}, -15, true},
        {"negative damage: ignored", 100, false, -5, {}, 100, false},
        {"damage not finite: ignored", 100, false, nan, {}, 100, false},
    };
    for (const Case& c : cases) {
        // A new engine per case keeps reports and deaths apart, and the body stands alone in it,
        // so damage has to work without the rest of the player.
        eng::Engine e;
        StatusRecorder* game = e.create_object("GameManager")->add_component<StatusRecorder>();
        auto* body = e.create_object("FPS Player")->add_component<fps::PlayerBody>();
        body->hit_points_value = c.hit_points;
        body->invulnerable = c.invulnerable;
        body->apply_damage(c.damage, nullptr, false);
        // Has to stop the test on a mismatch, because the loop below indexes both lists by the
        // same counter.
        ASSERT_EQ(game->health.size(), c.reports.size()) << c.what;
        for (std::size_t i = 0; i < c.reports.size(); ++i) EXPECT_NEAR(game->health[i], c.reports[i], 1e-4f) << c.what;
        EXPECT_NEAR(body->hit_points(), c.after, 1e-4f) << c.what;
        EXPECT_EQ(body->dead(), c.dead) << c.what;
    }
}

TEST_F(PlayerBodyTest, HitsAfterDeathAreIgnoredAndAMissingGameSkipsTheReport) {
    Rig r = rig();
    r.body->apply_damage(150, nullptr, false);  // no game manager in this scene
    EXPECT_TRUE(r.body->dead());
    // The recorder joins only after the death, so whatever it records can come only from the
    // second hit.
    StatusRecorder* game = status();
    r.body->apply_damage(10, nullptr, false);
    EXPECT_TRUE(game->health.empty());
}

TEST_F(PlayerBodyTest, DeathEndsBulletTimeStopsWalkingAndLeavesTheLevelAlone) {
    Rig r = rig();
    StatusRecorder* game = status();
    r.input->allowSlomoEffetct(true, 3);
    frames(30);
    // Bullet time must already be slowing the game here, otherwise the return to 1 below would
    // prove nothing.
    ASSERT_LT(engine.time_scale(), 1.0f);
    // The stick stays pushed forward through the death, so it is the body that must stop the
    // walking; 0.05 leaves room for coming to a halt.
    r.joystick->set_axes(0, 1);
    frames(10);
    const Vec3 before = r.player->position();
    r.body->apply_damage(100, nullptr, false);
    EXPECT_FALSE(r.bullet_time->requested());
    // With the 40 frames before, this makes 160 frames or about 2.7 s of real time, still inside
    // the 3 s window. The extra second below takes it past the end.
    frames(120);
    EXPECT_NEAR(eng::distance(r.player->position(), before), 0, 0.05f) << "a dead player does not walk";
    EXPECT_FLOAT_EQ(engine.time_scale(), 1.0f);
    EXPECT_EQ(game->checks, 0) << "only the slow-motion window's end calls CheckGameStatus";
    engine.advance_real_clock(1);
    frame();
    EXPECT_EQ(game->checks, 1) << "the window still ends for a dead player: the level may be won";
}

TEST_F(PlayerBodyTest, ThePickUpReticleShowsTheItemsOwnPictureWhileAimedAt) {
    Rig r = rig();
    eng::Object* reticle = engine.create_object("PickupReticle");
    auto* image = reticle->add_component<eng::Image>();
    r.body->pickup_reticle = reticle;
    auto picture = std::make_shared<eng::Sprite>();
    picture->name = "rifle reticle";
    eng::Object* o = engine.create_object("rifle");
    o->set_tag("Usable");
    // Two units straight ahead of the camera, which looks along +z at the start, and so within
    // reach of the use ray.
    o->set_position(r.look->object().position() + Vec3{0, 0, 2});
    o->add_component<eng::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    auto* item = o->add_component<PickupRecorder>();
    item->picture = picture;
    frame();
    EXPECT_TRUE(reticle->active_self());
    EXPECT_EQ(image->override_sprite, picture);
    item->picture = nullptr;  // an item without a picture keeps the reticle's own
    frame();
    EXPECT_EQ(image->override_sprite, nullptr);
    // Set again so that the reticle has a picture to lose when the player looks away.
    item->picture = picture;
    frame();
    aim_at(r, r.look->object().position() + Vec3{5, 0, 0});
    frame();
    EXPECT_FALSE(reticle->active_self());
    EXPECT_EQ(image->override_sprite, nullptr) << "looking away gives the reticle its own picture back";
}

TEST_F(PlayerBodyTest, UseRayShowsThePickUpControlsAndThePickUpButtonPicksOncePerPress) {
    Rig r = rig();
    // Builds an item the use ray can find: the ray needs a collider to hit and the Usable tag to
    // accept it. The returned recorder belongs to its object and goes with it.
    auto usable = [&](const char* name, Vec3 at) {
        eng::Object* o = engine.create_object(name);
        o->set_tag("Usable");
        o->set_position(at);
        o->add_component<eng::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
        return o->add_component<PickupRecorder>();
    };
    PickupRecorder* pickup = usable("gun on the floor", r.look->object().position() + Vec3{0, 0, 2});
    eng::Object* gun = &pickup->object();
    frame();
    EXPECT_EQ(r.body->itemInfo, "MP5");
    EXPECT_EQ(r.item_text->text, "MP5");
    EXPECT_TRUE(r.pickup_button->active_self());

    r.input->PickWeapon(true);
    // The button is held for five frames, yet only one pick-up may be counted.
    frames(5);
    r.input->PickWeapon(false);
    frame();
    EXPECT_EQ(pickup->picked, 1);

    // The aim moves straight from one item to the other, so the text must follow the item and not
    // be set only when the controls first appear.
    PickupRecorder* other = usable("rifle on the floor", gun->position() + Vec3{1, 0, 0});
    other->NameOfItem = "AK47";
    aim_at(r, other->object().position());
    frame();
    EXPECT_EQ(r.item_text->text, "AK47") << "another item under a shown reticle";
    // Removed so that the ray cannot find this item in place of the first one in the cases below.
    engine.destroy(&other->object());

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // Each change breaks one condition and leaves the others met; for reach, 2 units is near
    // enough and 4 is too far.
    const Case gone[] = {
        {"looking away", [&] { aim_at(r, r.look->object().position() + Vec3{5, 0, 0}); }},
        {"not tagged Usable", [&] { gun->set_tag("Untagged"); }},
        {"out of reach", [&] { gun->set_position(r.look->object().position() + Vec3{0, 0, 4}); }},
    };
    for (const Case& c : gone) {
        aim_at(r, gun->position());
        // Undoes what the previous case changed: the tag, the distance and the aim, which is taken
        // again once the gun is back in place.
        gun->set_tag("Usable");
        gun->set_position(r.look->object().position() + Vec3{0, 0, 2});
        aim_at(r, gun->position());
        // Without this the check after the change could pass on controls that were never shown. No
        // frame() stands before it, so it relies on aim_at to let the body see the new aim.
        ASSERT_TRUE(r.pickup_button->active_self()) << c.what;
        c.change();
        frame();
        EXPECT_FALSE(r.pickup_button->active_self()) << c.what;
    }
}

}  // namespace
