#pragma once
// One weapon of the player's list, on its own object under the weapon inventory: its values, and its
// firing while it is the current weapon (its object is active only then). A firearm casts one ray per
// shot from the camera and reloads from its reserve; a weapon with a melee swing delay strikes a short
// ray that long after the press, with its melee damage. A shot that hurts something shows the
// inventory's hit marker.
#include <memory>
#include <string>

#include "fps/impact_effects.h"
#include "platform/engine/audio.h"
#include "platform/engine/component_type.h"
#include "platform/engine/engine.h"
#include "platform/engine/physics.h"
#include "platform/engine/template.h"
#include "platform/player_package.h"

namespace fps {

class WeaponInventory;

class Weapon : public WeaponSlot {
public:
    WeaponValues weapon_values;
    std::string name;           // as the player reads it; the object's name when empty
    float fire_rate = 0.1f;     // seconds between two shots (or swings)
    bool automatic = true;      // keeps firing while held; otherwise one shot per press
    float damage = 25;
    float melee_damage = 50;
    float range = 100;
    float melee_range = 2;
    float reload_time = 1.5f;   // seconds on the game clock
    std::shared_ptr<const eng::AudioClip> fire_sound;
    std::shared_ptr<const eng::AudioClip> reload_sound;
    std::shared_ptr<const eng::AudioClip> empty_sound;  // the trigger pulled with nothing left to fire
    // What dropping the weapon leaves in the level (a pickup that gives it back).
    std::shared_ptr<const eng::Template> pickup_template;
    // Each shot's streak from the muzzle along the shot (its +z), so the player sees where it goes.
    std::shared_ptr<const eng::Template> tracer;
    // The view while zoomed with this weapon: its vertical field of view in degrees (0: the look's
    // own zoom), and whether it zooms through a scope (the scope overlay instead of the gun in view).
    float zoom_field_of_view = 0;
    bool scope = false;
    // The model the weapon view (FpsWeaponView) shows while this weapon is current, or while the grenade
    // weapon's throw lasts; empty: none.
    std::string view_model;

    bool is_melee() const { return weapon_values.melee_swing_delay > 0; }
    bool reloading() const { return reloading_; }
    // Shots fired and blows struck since the level started, and those of them that reached something that
    // takes damage (an enemy's or a civilian's body part, the package's own targets).
    int attacks() const { return attacks_; }
    int hits() const { return hits_; }

    // --- WeaponSlot
    const WeaponValues& values() const override { return weapon_values; }
    const std::string& display_name() const override { return name.empty() ? object().name() : name; }
    bool set_values(const WeaponValues& v) override;

    // Starts a reload when the magazine is not full and there is reserve; returns whether it did.
    bool start_reload();

    void on_created() override;
    void on_frame() override;
    void on_disabled() override;
    static void describe(eng::TypeBuilder<Weapon>& t);

private:
    eng::Routine reload();
    eng::Routine swing(eng::Object* attacker);
    void fire_ray(float distance, float amount, bool melee, eng::Object* attacker);

    eng::Ref<WeaponInventory> inventory_;
    eng::Ref<ImpactEffects> impact_effects_;  // found at the first impact and held
    double next_attack_ = 0;
    bool trigger_released_ = true;
    bool reloading_ = false;
    int attacks_ = 0;
    int hits_ = 0;
};

// A weapon's values are acceptable: no count below 0, the magazine within its size, a finite swing
// delay not below 0. Otherwise why is set to the reason.
bool valid_weapon_values(const WeaponValues& v, const char*& why);

}  // namespace fps
