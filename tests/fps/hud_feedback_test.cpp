// What the package shows the player beyond the world: the zoom and the sniper's scope, the hit marker
// of a shot that hurts, and the mark on the side a hit came from.
#include "fps_fixture.h"
#include "platform/engine/look.h"

namespace {

using namespace fps_test;

class HudFeedback : public FpsTest {};

TEST_F(HudFeedback, ZoomNarrowsTheViewAndAScopedGunLooksThroughItsScope) {
    Rig r = rig(2);
    auto* camera = r.look->object().add_component<eng::Camera>();
    camera->field_of_view = 60;
    eng::Object* scope = engine.create_object("Scope");
    eng::Object* gun_view = engine.create_object("Gun in view");
    r.look->scope_overlay = scope;
    r.look->weapon_view = gun_view;
    r.guns[1]->scope = true;
    r.guns[1]->zoom_field_of_view = 12;
    r.look->on_created();  // takes the camera's own view, as at the level's start
    EXPECT_FALSE(scope->active_self());

    r.input->Zoom_UI(true);  // the zoom button held down
    frame();
    EXPECT_FLOAT_EQ(camera->field_of_view, r.look->zoom_field_of_view) << "a gun of no zoom of its own";
    EXPECT_FALSE(scope->active_self());
    // Switching to the scoped gun while zoomed: its scope, its narrower view, no gun in view.
    r.input->SwitchWeapon(true);
    frames(40);
    ASSERT_EQ(r.inventory->current_index(), 1);
    EXPECT_FLOAT_EQ(camera->field_of_view, 12);
    EXPECT_TRUE(scope->active_self());
    EXPECT_FALSE(gun_view->active_self());
    r.input->Zoom_UI(false);  // let go
    frame();
    EXPECT_FLOAT_EQ(camera->field_of_view, 60);
    EXPECT_FALSE(scope->active_self());
    EXPECT_TRUE(gun_view->active_self());
}

TEST_F(HudFeedback, TheHitMarkerShowsBrieflyForAShotThatHurtsAndNotForAMiss) {
    Rig r = rig();
    eng::Object* marker = engine.create_object("HitMarker");
    r.inventory->hit_marker = marker;
    r.inventory->on_created();
    EXPECT_FALSE(marker->active_self());
    const float eye = r.look->object().position().y;
    wall({3, eye, 6}, {1, 1, 1});
    part("Head", {-3, eye, 6});
    aim_at(r, {3, eye, 6});
    r.input->Fire_UI(true);
    frame();
    r.input->Fire_UI(false);
    frame();
    EXPECT_FALSE(marker->active_self()) << "a wall is not hurt";
    aim_at(r, {-3, eye, 6});
    frames(10);
    r.input->Fire_UI(true);
    frame();
    r.input->Fire_UI(false);
    EXPECT_TRUE(marker->active_self());
    frames(20);  // a third of a second
    EXPECT_FALSE(marker->active_self());
}

TEST_F(HudFeedback, AHitIsMarkedOnTheSideOfTheScreenItCameFrom) {
    Rig r = rig();
    eng::Object* mark = engine.create_object("HitDirection");
    auto* image = mark->add_component<eng::Image>();
    image->rect = {0, 0, 60, 60};
    r.body->hit_direction = image;
    r.body->on_created();
    EXPECT_FALSE(mark->active_self());
    const struct {
        const char* side;
        Vec3 attacker;  // the player stands at the origin facing +z
        float x, y;     // the mark's centre, canvas pixels
    } cases[] = {
        {"ahead", {0, 1, 20}, 960, 540 + r.body->hit_direction_radius},
        {"behind", {0, 1, -20}, 960, 540 - r.body->hit_direction_radius},
        {"right", {20, 1, 0}, 960 + r.body->hit_direction_radius, 540},
        {"left", {-20, 1, 0}, 960 - r.body->hit_direction_radius, 540},
    };
    for (const auto& c : cases) {
        eng::Object* enemy = engine.create_object("enemy");
        enemy->set_position(c.attacker);
        r.body->apply_damage(1, enemy, false);
        frame();
        EXPECT_TRUE(mark->active_self()) << c.side;
        EXPECT_NEAR(image->rect.x + 30, c.x, 1) << c.side;
        EXPECT_NEAR(image->rect.y + 30, c.y, 1) << c.side;
        engine.destroy(enemy);
    }
    // A hit without an attacker (a blast) shows no side, and the mark goes after its time.
    frames(80);
    EXPECT_FALSE(mark->active_self());
    r.body->apply_damage(1, nullptr, false);
    frame();
    EXPECT_FALSE(mark->active_self());
}

}  // namespace
