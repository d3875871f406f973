#pragma once
// The weapon inventory, on the player's weapons object: the ordered weapon list (the weapon slots),
// the grenade weapon and its throw, the current weapon, the carry limit, weapon selection, drop and
// recount. Only the current weapon's object is active.
#include <memory>
#include <vector>

#include "platform/engine/audio.h"
#include "platform/engine/component_type.h"
#include "platform/engine/engine.h"
#include "platform/engine/template.h"
#include "platform/player_package.h"

namespace fps {

class PlayerInput;
class PlayerLook;
class Weapon;

class WeaponInventory : public WeaponList {
public:
    std::vector<eng::Ref<eng::Object>> weapons;  // each with a Weapon component
    eng::Ref<eng::Object> grenade;               // the grenade weapon (a Weapon whose reserve is the grenades)
    std::shared_ptr<const eng::Template> grenade_template;  // the thrown grenade
    std::shared_ptr<const eng::AudioClip> throw_sound;      // the pin and the throw
    float throw_speed = 12;
    int start_index = 0;        // the weapon current when the level starts, if owned
    int carry_limit_value = 3;
    float switch_time = 0.4f;   // putting one weapon away and drawing the next, game seconds
    float drop_distance = 1.5f; // how far in front of the camera a dropped weapon lands
    // Shown briefly when a shot or a blow hurts something (a HUD mark around the crosshair).
    eng::Ref<eng::Object> hit_marker;
    float hit_marker_seconds = 0.2f;  // of real time, so it shows in slow motion too
    // Found in the scene when not set.
    eng::Ref<PlayerInput> input;
    eng::Ref<PlayerLook> look;
    eng::Ref<PlayerDamage> body;

    // A selection is under way.
    bool switching() const;
    // Shows the hit marker for hit_marker_seconds.
    void show_hit_marker();

    // --- WeaponList
    int weapon_count() const override { return static_cast<int>(weapons.size()); }
    WeaponSlot* weapon(int index) const override;
    int find_weapon(int weapon_number) const override;
    WeaponSlot* grenade_weapon() const override;
    int current_index() const override { return current_; }
    WeaponSlot* current_weapon() const override;
    int carry_limit() const override { return carry_limit_value; }
    int carried_count() const override { return carried_; }
    eng::Routine select_weapon(int index) override;
    void drop_weapon(int index) override;
    void recount_weapons() override;

    void on_created() override;
    void on_frame() override;
    static void describe(eng::TypeBuilder<WeaponInventory>& t);

private:
    Weapon* weapon_at(int index) const;  // quiet lookup
    void make_current(int index);
    int next_owned_after(int index) const;
    void throw_grenade();

    int current_ = -1;
    int carried_ = 0;
    unsigned selection_ = 0;  // the latest selection; older ones give way
    double switch_ends_ = 0;
    bool grenade_held_ = false;
    double hit_marker_until_ = 0;
};

}  // namespace fps
