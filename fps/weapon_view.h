#pragma once
// The weapon in view, on the object that carries its look (a child of the player's camera): shows the
// current weapon's view model (its view_model; none for a weapon without one, such as the knife) and
// plays the model's clips on the object's animator as the weapon is used: its "Fire" trigger at each
// shot or blow, its "Reload" trigger when a reload starts (the clip stretched over the weapon's reload
// time), and a thrown grenade's view model and its "Fire" clip for as long as that clip lasts.
//   {"type": "FpsWeaponView", "fields": {"weapons": "Rig/FPS Weapons"}}
#include <optional>
#include <string>

#include "platform/engine/component_type.h"
#include "platform/engine/engine.h"
#include "platform/engine/math.h"

namespace eng {
class Animator;
class Look;
}  // namespace eng

namespace fps {

class Weapon;
class WeaponInventory;

class WeaponView : public eng::Component {
public:
    eng::Ref<eng::Object> weapons;  // the object with the weapon inventory; found in the scene when not set

    // Where the shots leave the gun in view: its model's "Muzzle" node, in the world; nothing when the
    // model has none or has not been posed yet.
    std::optional<eng::Vec3> muzzle() const;

    void on_created() override;
    void on_frame() override;
    static void describe(eng::TypeBuilder<WeaponView>& t);

private:
    void show(const std::string& model);

    eng::Ref<WeaponInventory> inventory_;
    eng::Ref<Weapon> shown_;  // the weapon whose model is in view
    int attacks_seen_ = 0;    // its attacks when last looked at
    bool reloading_seen_ = false;
    int grenades_seen_ = -1;  // the grenade weapon's reserve when last looked at
    double throw_ends_ = -1;  // game time the grenade's clip ends; negative: no throw under way
};

}  // namespace fps
