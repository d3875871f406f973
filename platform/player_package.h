#pragma once
// The first-person player package as the game sees it: the hooks through which the package calls the
// game, and the package's components that the game calls. Every one is a component base: game
// components derive from a hook, the package's components from the others, so both sides find them with
// get_component<T>() / find_component<T>() and hold them as Ref<T> or scene fields. A hook nobody
// implements is a skipped call.
#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/field_codec.h"
#include "platform/engine/math.h"
#include "platform/engine/routine.h"

namespace eng {
class Object;
struct Sprite;
}

namespace fps {

// Physics layer of the colliders whose hit receivers take the package's bullets and blasts.
constexpr int hit_receiver_layer = 13;
// Name of the layer whose impacts use the flesh impact effect.
constexpr const char* npc_layer_name = "NPCs";

// ---------------------------------------------------------------- hooks the game implements

// Takes hits for a character from one of its body-part colliders. The package calls it for shots,
// explosions and mines on colliders of hit_receiver_layer, and alerts it for nearby impacts and blasts.
class HitReceiver : public eng::Component {
public:
    // dmg: health points as the weapon computed them; dir: the hit's direction as the caller gives it.
    virtual void ApplyDamage(float dmg, eng::Vec3 dir) = 0;
    virtual void setAlerted() = 0;
};

// Something the player's use ray can find on an object tagged "Usable". The name is shown while the
// player aims at it; the pick-up button sends the operation "PickUpItem" to its object by name.
class UsableItem : public eng::Component {
public:
    virtual std::string getNameOfItem() = 0;
    // The picture the pick-up reticle shows while the player aims at this item; nullptr keeps the
    // reticle's own picture.
    virtual std::shared_ptr<const eng::Sprite> reticle() const { return nullptr; }
};

// A usable gun (the game's weapon pickup). When a dead package character drops one, the package runs
// DestroyWeapon as a waiting routine on it, with the character's gun stay time.
class DroppedWeapon : public UsableItem {
public:
    virtual eng::Routine DestroyWeapon(float waitTime) = 0;
};

// What the package leaves stuck in what it hits. When that thing goes (a pickup taken or removed), it
// first lets them go: bullet-hole decals go back to the package's effect pool, arrows drop off.
class StuckDecal : public eng::Component {
public:
    // Back under the pool, inactive.
    virtual void return_to_pool() = 0;
};

class StuckArrow : public eng::Component {
public:
    // Detached from what it sticks in, a dynamic solid body tagged "Usable" that falls.
    virtual void fall() = 0;
};

// Hears how the player is doing: the hit points after every hit (0 to 100, unchanged while invulnerable,
// possibly 0 or below), and the end of a slow-motion window.
class PlayerStatusListener : public eng::Component {
public:
    virtual void setPlayerHealth(float remainingHealth) = 0;
    virtual void CheckGameStatus() = 0;
};

// ---------------------------------------------------------------- package components the game calls

// The player's body: hit points and the damage entry enemies shoot through.
class PlayerDamage : public eng::Component {
public:
    // Takes damage (not below 0 or non-finite: those are logged and ignored) unless invulnerable, then
    // reports the hit points to the status listener; below 1 the player dies. Hits arriving while the
    // hit points are already below 1 are ignored. attacker may be nullptr.
    virtual void apply_damage(float damage, eng::Object* attacker, bool melee) = 0;
    virtual float hit_points() const = 0;
    virtual bool dead() const = 0;
};

// The input component: the touch controls' operations and the two calls of the level.
class PlayerInputControls : public eng::Component {
public:
    // The movement joystick's activated flag and its component's enabled flag both take the value.
    virtual void enableJoystick(bool enable) = 0;
    // Opens (or closes) a slow-motion window of forTime real-time seconds and sets the bullet-time
    // request; the status listener's CheckGameStatus() runs once when the window ends.
    virtual void allowSlomoEffetct(bool allow, float forTime) = 0;

    // On-screen buttons.
    virtual void Fire_UI(bool value) = 0;
    virtual void Zoom_UI(bool value) = 0;
    virtual void jump_UI(bool value) = 0;
    virtual void ThrowGrenades(bool value) = 0;
    virtual void SwitchWeapon(bool value) = 0;
    virtual void PickWeapon(bool value) = 0;
    virtual void ShowPickUpControls(bool canShow, std::string itemInfo) = 0;
};

// The look component: turns the camera and the body from touch aiming.
class LookControls : public eng::Component {
public:
    // The sensitivity and its working copy both take the value (non-finite: logged, ignored).
    virtual void setSens(float value) = 0;
    virtual void allowAiming(bool value) = 0;
    // The touch aiming input becomes value / 10 (non-finite: logged, ignored).
    virtual void setPointer(eng::Vec2 value) = 0;
    virtual float sensitivity() const = 0;
};

// One weapon's values as weapon loadout and pickups read and write them.
struct WeaponValues {
    int weapon_number = 0;
    bool owned = false;
    int magazine = 0;            // bullets in the gun
    int magazine_size = 30;
    int reserve = 0;             // bullets carried besides the magazine
    int max_reserve = 90;
    float melee_swing_delay = 0; // seconds from the swing to the blow; 0 for firearms
    bool droppable = true;
    bool counts_towards_limit = true;
    bool drop_leaves_copy = false;

    static void describe(eng::RecordBuilder<WeaponValues>& r) {
        r.field("weapon_number", &WeaponValues::weapon_number);
        r.field("owned", &WeaponValues::owned);
        r.field("magazine", &WeaponValues::magazine);
        r.field("magazine_size", &WeaponValues::magazine_size);
        r.field("reserve", &WeaponValues::reserve);
        r.field("max_reserve", &WeaponValues::max_reserve);
        r.field("melee_swing_delay", &WeaponValues::melee_swing_delay);
        r.field("droppable", &WeaponValues::droppable);
        r.field("counts_towards_limit", &WeaponValues::counts_towards_limit);
        r.field("drop_leaves_copy", &WeaponValues::drop_leaves_copy);
    }
};

// A weapon of the player's list (on its own scene object).
class WeaponSlot : public eng::Component {
public:
    virtual const WeaponValues& values() const = 0;
    // The weapon's name as the player reads it ("Sniper rifle").
    virtual const std::string& display_name() const = 0;
    // Replaces the values as a whole. Counts below 0, a magazine above its size or a non-finite or
    // negative swing delay are logged and the values stay as they were.
    virtual bool set_values(const WeaponValues& v) = 0;
};

// The weapon inventory: the ordered weapon list (indexed by weapon slot), the grenade weapon, the
// current weapon and the carry limit.
class WeaponList : public eng::Component {
public:
    virtual int weapon_count() const = 0;
    // The weapon at index, or nullptr (logged) when the index is outside the list or the entry is empty.
    virtual WeaponSlot* weapon(int index) const = 0;
    // The index of the first weapon with this weapon number, or -1.
    virtual int find_weapon(int weapon_number) const = 0;
    virtual WeaponSlot* grenade_weapon() const = 0;
    // -1 while no weapon is current.
    virtual int current_index() const = 0;
    virtual WeaponSlot* current_weapon() const = 0;
    virtual int carry_limit() const = 0;
    // Owned weapons that count towards the carry limit, as of the last recount.
    virtual int carried_count() const = 0;

    // Puts the current weapon away and draws the weapon at index, which becomes current when the
    // routine ends. The caller starts it on a component of its own. A bad index or a weapon not owned
    // is logged and the routine ends at once; of overlapping selections the last one started wins.
    virtual eng::Routine select_weapon(int index) = 0;
    // Drops the weapon at index into the level: it is no longer owned, and a pickup copy of it appears
    // in front of the player when the weapon has one. Not droppable or bad index: logged, nothing done.
    virtual void drop_weapon(int index) = 0;
    virtual void recount_weapons() = 0;
};

}  // namespace fps
