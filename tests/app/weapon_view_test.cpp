// The weapon in view in the shipped level follows the player's guns: every gun switched to shows its own
// model with hands, a shot plays the model's fire clip, a reload its reload clip over the gun's reload
// time, and a thrown grenade shows the grenade in the hand until its throw is over.
#include "tests/app/driver_fixture.h"

#include <set>

#include "fps/weapon.h"
#include "fps/weapon_inventory.h"
#include "platform/engine/animation.h"
#include "platform/engine/look.h"

namespace {

using driver_test::DriverTest;

class WeaponView : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        for (const char* key : {"UnlockAllGuns", "Grenades", "ControlsShown"})
            result(std::string(R"({"cmd": "prefs_set", "type": "int", "value": 1, "key": ")") + key + "\"}");
        result(R"({"cmd": "prefs_set", "key": "SelectedLevel", "type": "int", "value": 0})");
        result(R"({"cmd": "load", "scene": "RuinsGame"})");
        result(R"({"cmd": "step", "frames": 2})");
        result(R"({"cmd": "click", "path": "Canvas/Objective/Close"})");
        result(R"({"cmd": "step", "seconds": 3.5})");  // the bought guns are granted 3 s in
        eng::Object* view = engine().find("Rig/FPS Camera/View Rifle");
        ASSERT_TRUE(view);
        look = view->get_component<eng::Look>();
        animator = view->get_component<eng::Animator>();
        inventory = engine().find_component<fps::WeaponInventory>();
        ASSERT_TRUE(look && animator && inventory);
    }
    // A finger on the HUD's button, held for two frames.
    void tap(const char* button) {
        const std::string path = std::string("Canvas/HUD/") + button;
        result(R"({"cmd": "press", "path": ")" + path + "\"}");
        result(R"({"cmd": "step", "frames": 2})");
        result(R"({"cmd": "release", "path": ")" + path + "\"}");
        result(R"({"cmd": "step", "frames": 1})");
    }
    fps::Weapon* current() { return static_cast<fps::Weapon*>(inventory->current_weapon()); }
    // The state the animator is in or cross-fading to.
    std::string state() const {
        return animator->is_in_transition() ? animator->next_state_name() : animator->current_state_name();
    }

    eng::Look* look = nullptr;
    eng::Animator* animator = nullptr;
    fps::WeaponInventory* inventory = nullptr;
};

TEST_F(WeaponView, EveryGunSwitchedToShowsItsOwnModel) {
    std::set<std::string> shown;
    for (int i = 0; i < 8; ++i) {
        fps::Weapon* gun = current();
        ASSERT_TRUE(gun);
        EXPECT_EQ(look->enabled(), !gun->view_model.empty()) << gun->display_name();
        if (!gun->view_model.empty()) {
            EXPECT_EQ(look->model, gun->view_model) << gun->display_name();
            shown.insert(look->model);
        }
        EXPECT_EQ(state(), "Idle");
        tap("Switch");
        result(R"({"cmd": "step", "seconds": 0.6})");
    }
    for (const char* model : {"fp_pistol", "fp_shotgun", "fp_mp5", "fp_ak47", "fp_m4", "fp_sniper_rifle"})
        EXPECT_TRUE(shown.count(model)) << model << " is never in view";
}

TEST_F(WeaponView, ShotsPlayTheFireClipAReloadItsReloadClipAndAGrenadeItsThrow) {
    engine().find("Rig/FPS Player")->set_rotation(eng::Quat::from_euler({0, 180, 0}));  // away from the farmer
    result(R"({"cmd": "step", "frames": 1})");
    tap("Fire");
    EXPECT_EQ(current()->attacks(), 1);
    EXPECT_EQ(state(), "Fire");
    result(R"({"cmd": "step", "seconds": 0.5})");
    EXPECT_EQ(state(), "Idle") << "the fire clip plays once";

    tap("Reload");
    ASSERT_TRUE(current()->reloading());
    EXPECT_EQ(state(), "Reload");
    result(R"({"cmd": "step", "seconds": 0.9})");
    EXPECT_EQ(state(), "Reload") << "the clip lasts as long as the reload (1.5 s)";
    result(R"({"cmd": "step", "seconds": 1})");
    EXPECT_FALSE(current()->reloading());
    EXPECT_EQ(state(), "Idle");

    const std::string gun = look->model;
    tap("Grenade");
    EXPECT_EQ(look->model, "fp_grenade");
    EXPECT_EQ(state(), "Fire");
    result(R"({"cmd": "step", "seconds": 1})");
    EXPECT_EQ(look->model, gun) << "the gun comes back once the throw is over";
}

}  // namespace
