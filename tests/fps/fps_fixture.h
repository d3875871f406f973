#pragma once
// A small world for the package's tests: ground, the player's rig as a level would carry it, and game
// side stand-ins (registered as "Damage", "WeaponPickup" and "GameManager") that write down the hooks'
// calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fps/bullet_time.h"
#include "fps/player_body.h"
#include "fps/player_input.h"
#include "fps/player_look.h"
#include "fps/player_movement.h"
#include "fps/register.h"
#include "fps/weapon.h"
#include "fps/weapon_inventory.h"
#include "platform/engine/all.h"
#include "platform/engine/physics.h"
#include "platform/engine/template.h"
#include "platform/engine/ui.h"
#include "platform/player_package.h"
#include "platform/touch_input.h"

namespace fps_test {

using eng::Vec3;

// The game's hit router as the hooks see it.
class DamageRecorder : public fps::HitReceiver {
public:
    struct Call {
        float dmg;
        Vec3 dir;
    };
    std::vector<Call> hits;
    int alerts = 0;
    std::vector<std::string>* order = nullptr;

    void ApplyDamage(float dmg, Vec3 dir) override {
        hits.push_back({dmg, dir});
        if (order) order->push_back("Damage.ApplyDamage");
    }
    void setAlerted() override { ++alerts; }
    static void describe(eng::TypeBuilder<DamageRecorder>& t) {
        t.name("Damage");
        t.op("setAlerted", &DamageRecorder::setAlerted);
        t.state("hits", &DamageRecorder::hits);
        t.state("alerts", &DamageRecorder::alerts);
        t.state("order", &DamageRecorder::order);
    }
};

// The game's weapon pickup as the hooks see it.
class PickupRecorder : public fps::DroppedWeapon {
public:
    std::string NameOfItem = "MP5";
    int picked = 0;
    std::vector<float> removals;  // DestroyWeapon's wait times

    std::shared_ptr<const eng::Sprite> picture;  // the reticle it asks for

    std::string getNameOfItem() override { return NameOfItem; }
    std::shared_ptr<const eng::Sprite> reticle() const override { return picture; }
    void PickUpItem() { ++picked; }
    eng::Routine DestroyWeapon(float waitTime) override {
        removals.push_back(waitTime);
        co_await eng::wait_seconds(waitTime);
        engine().destroy(&object());
    }
    static void describe(eng::TypeBuilder<PickupRecorder>& t) {
        t.name("WeaponPickup");
        t.field("NameOfItem", &PickupRecorder::NameOfItem);
        t.op("PickUpItem", &PickupRecorder::PickUpItem);
        t.op("DestroyWeapon", &PickupRecorder::DestroyWeapon);
        t.state("picked", &PickupRecorder::picked);
        t.state("removals", &PickupRecorder::removals);
    }
};

// The level's game manager as the hooks see it.
class StatusRecorder : public fps::PlayerStatusListener {
public:
    std::vector<float> health;
    int checks = 0;
    void setPlayerHealth(float remainingHealth) override { health.push_back(remainingHealth); }
    void CheckGameStatus() override { ++checks; }
    static void describe(eng::TypeBuilder<StatusRecorder>& t) {
        t.name("GameManager");
        t.op("setPlayerHealth", &StatusRecorder::setPlayerHealth);
        t.op("CheckGameStatus", &StatusRecorder::CheckGameStatus);
        t.state("health", &StatusRecorder::health);
        t.state("checks", &StatusRecorder::checks);
    }
};

// A template built in code: each copy is one object with the template's name.
class NamedTemplate : public eng::Template {
public:
    explicit NamedTemplate(std::string name) : eng::Template(std::move(name)) {}

protected:
    eng::Object* copy_into(eng::Engine& engine, eng::Object* parent) const override {
        return engine.create_object(name(), parent);
    }
};

// The player as a level carries it: "FPS Player" (body, input, movement, capsule), "FPS Camera"
// (look) and "FPS Weapons" (inventory and one object per weapon).
struct Rig {
    eng::Object* player = nullptr;
    fps::PlayerBody* body = nullptr;
    fps::PlayerInput* input = nullptr;
    fps::PlayerMovement* movement = nullptr;
    eng::CharacterBody* capsule = nullptr;
    fps::BulletTime* bullet_time = nullptr;
    kits::Joystick* joystick = nullptr;
    eng::Text* item_text = nullptr;
    eng::Object* pickup_button = nullptr;
    fps::PlayerLook* look = nullptr;
    fps::WeaponInventory* inventory = nullptr;
    std::vector<fps::Weapon*> guns;
};

class FpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fps::register_fps_components();
        eng::register_type<DamageRecorder>();
        eng::register_type<PickupRecorder>();
        eng::register_type<StatusRecorder>();
    }

    // A 200 × 1 × 200 slab whose top is at y = 0.
    eng::Object* ground() {
        eng::Object* g = engine.create_object("ground");
        g->set_position({0, -0.5f, 0});
        g->add_component<eng::BoxCollider>()->size = {200, 1, 200};
        return g;
    }

    StatusRecorder* status() { return engine.create_object("GameManager")->add_component<StatusRecorder>(); }

    // Ground, and the player standing on it at `at` with guns weapons, all owned, weapon numbers 0, 1,
    // ...; weapon 0 is current.
    Rig rig(int guns = 1, Vec3 at = {0, 0, 0}) {
        Rig r;
        ground();
        engine.begin_build();
        r.player = engine.create_object("FPS Player");
        r.player->set_tag("Player");
        r.player->set_position(at + Vec3{0, 1, 0});
        r.capsule = r.player->add_component<eng::CharacterBody>();
        r.body = r.player->add_component<fps::PlayerBody>();
        r.input = r.player->add_component<fps::PlayerInput>();
        r.movement = r.player->add_component<fps::PlayerMovement>();
        r.bullet_time = r.player->add_component<fps::BulletTime>();
        r.joystick = engine.create_object("Joystick")->add_component<kits::Joystick>();
        r.input->Joystick = r.joystick;
        r.item_text = engine.create_object("ItemInfo")->add_component<eng::Text>();
        r.input->ItemInfoTxt = r.item_text;
        r.pickup_button = engine.create_object("PickUpButton");
        r.pickup_button->set_active(false);
        r.input->ItemPickUpObj = r.pickup_button;
        eng::Object* camera = engine.create_object("FPS Camera");
        r.look = camera->add_component<fps::PlayerLook>();
        eng::Object* weapons = engine.create_object("FPS Weapons");
        r.inventory = weapons->add_component<fps::WeaponInventory>();
        r.look->weapons = weapons;
        for (int i = 0; i < guns; ++i) {
            eng::Object* o = engine.create_object("gun " + std::to_string(i), weapons);
            auto* w = o->add_component<fps::Weapon>();
            w->weapon_values.weapon_number = i;
            w->weapon_values.owned = true;
            w->weapon_values.magazine = 30;
            w->weapon_values.reserve = 90;
            w->fire_rate = 0.1f;
            r.inventory->weapons.emplace_back(o);
            r.guns.push_back(w);
        }
        engine.end_build();
        frame();  // camera at the eye, world up to date
        return r;
    }

    // A body part of a game character: a small sphere with the game's hit router.
    DamageRecorder* part(const std::string& name, Vec3 at, int layer = fps::hit_receiver_layer,
                         const std::string& tag = "Untagged", eng::Object* parent = nullptr) {
        eng::Object* o = engine.create_object(name, parent);
        o->set_position(at);
        o->set_layer(layer);
        o->set_tag(tag);
        o->add_component<eng::SphereCollider>()->radius = 0.3f;
        return o->add_component<DamageRecorder>();
    }

    eng::Object* wall(Vec3 at, Vec3 size) {
        eng::Object* o = engine.create_object("wall");
        o->set_position(at);
        o->add_component<eng::BoxCollider>()->size = size;
        return o;
    }

    // Turns the player so the camera looks from the eye straight at a point.
    void aim_at(Rig& r, Vec3 point) {
        const Vec3 d = point - r.look->object().position();
        r.player->set_rotation(eng::Quat::angle_axis(std::atan2(d.x, d.z) * eng::rad_to_deg, Vec3::up()));
        frame();
    }

    void frame(float dt = 1.0f / 60) { engine.advance(dt); }
    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
    bool logged(const std::string& part) {
        for (auto& l : engine.log().lines())
            if (l.text.find(part) != std::string::npos) return true;
        return false;
    }

    eng::Engine engine;
};

}  // namespace fps_test
