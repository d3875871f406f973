/*
 * Shows the current weapon's model in the player's view and plays its clips by watching the
 * inventory, which does not call it. Each frame compares the grenade reserve, the current weapon,
 * its attack count and its reloading flag with what was last seen, and a difference starts the
 * matching clip. A grenade throw comes first: until its time is up, the gun's changes are not
 * looked at.
 */
#include "fps/weapon_view.h"

#include "fps/weapon.h"
#include "fps/weapon_inventory.h"
#include "platform/engine/animation.h"
#include "platform/engine/look.h"
#include "platform/engine/model.h"

namespace fps {

void WeaponView::describe(eng::TypeBuilder<WeaponView>& t) {
    t.name("FpsWeaponView");
    t.field("weapons", &WeaponView::weapons);
    t.state("inventory", &WeaponView::inventory_);
    t.state("shown", &WeaponView::shown_);
    t.state("attacks_seen", &WeaponView::attacks_seen_);
    t.state("reloading_seen", &WeaponView::reloading_seen_);
    t.state("grenades_seen", &WeaponView::grenades_seen_);
    t.state("throw_ends", &WeaponView::throw_ends_);
}

void WeaponView::on_created() {
    if (weapons) inventory_ = weapons->get_component<WeaponInventory>();
    if (!inventory_) inventory_ = engine().find_component<WeaponInventory>();
    if (!inventory_) warn("no weapon inventory; the weapon in view does not follow the guns");
    if (!object().get_component<eng::Look>()) warn("no Look on its object; no weapon is shown");
}

// Gives nothing when the look is missing or disabled, has no pose, or its model has no "Muzzle"
// node; the caller then needs a position of its own. The node's place in the model is shifted by
// the look's offset before the object's transform takes it into the world.
std::optional<eng::Vec3> WeaponView::muzzle() const {
    const auto* look = object().get_component<eng::Look>();
    const eng::Models* models = eng::models(engine());
    const eng::LookPose* pose = look && look->enabled() && models ? models->pose(*look) : nullptr;
    if (!pose) return std::nullopt;
    const int node = pose->model->find_node("Muzzle");
    if (node < 0 || static_cast<std::size_t>(node) >= pose->globals.size()) return std::nullopt;
    return object().transform_point(look->model_offset + pose->globals[static_cast<std::size_t>(node)].translation());
}

// The model in view, from its idle: an empty name hides the look.
void WeaponView::show(const std::string& model) {
    auto* look = object().get_component<eng::Look>();
    if (!look) return;
    look->set_enabled(!model.empty());
    if (!model.empty()) look->model = model;
    if (auto* animator = object().get_component<eng::Animator>()) {
        // A reload may have left another speed, which would otherwise carry over to the next
        // model.
        animator->speed = 1;
        animator->play("Idle");
    }
}

void WeaponView::on_frame() {
    WeaponInventory* inventory = inventory_.get();
    if (!inventory) return;
    auto* animator = object().get_component<eng::Animator>();
    const double now = engine().time();
    // A grenade thrown shows the grenade in the hand for its clip, then the gun again.
    if (auto* grenade = static_cast<Weapon*>(inventory->grenade_weapon())) {
        const int left = grenade->values().reserve;
        // A count seen below 0 means there is nothing to compare with yet. Going from 3 to 2 is a
        // throw; going from 2 to 5 is only recorded.
        if (grenades_seen_ >= 0 && left < grenades_seen_ && !grenade->view_model.empty()) {
            show(grenade->view_model);
            // Forgetting the gun makes the comparison further down differ once the throw ends, so
            // the current weapon's model is shown again.
            shown_ = nullptr;
            float length = 0.5f;
            if (eng::Models* models = eng::models(engine()))
                if (auto m = models->get(grenade->view_model))
                    if (const eng::ModelClip* fire = m->find_clip("Fire")) length = fire->duration;
            if (animator) animator->set_trigger("Fire");
            throw_ends_ = now + length;
        }
        grenades_seen_ = left;
    }
    if (throw_ends_ >= 0) {
        if (now < throw_ends_) return;
        throw_ends_ = -1;
    }
    auto* weapon = static_cast<Weapon*>(inventory->current_weapon());
    if (weapon != shown_.get()) {
        shown_ = weapon;
        show(weapon ? weapon->view_model : std::string());
        // Takes over the new weapon's counts as they stand, so attacks made before it came into
        // view do not play the fire clip.
        attacks_seen_ = weapon ? weapon->attacks() : 0;
        reloading_seen_ = weapon && weapon->reloading();
        return;
    }
    if (!weapon || !animator) return;
    // Several attacks between two frames set the trigger once.
    if (weapon->attacks() > attacks_seen_) {
        animator->speed = 1;
        animator->set_trigger("Fire");
    }
    attacks_seen_ = weapon->attacks();
    if (weapon->reloading() && !reloading_seen_) {
        // The reload clip takes as long as the weapon's reload.
        float length = 0;
        if (const auto* look = object().get_component<eng::Look>())
            if (const eng::Models* models = eng::models(engine()))
                if (const eng::LookPose* pose = models->pose(*look))
                    if (const eng::ModelClip* clip = pose->model->find_clip("Reload")) length = clip->duration;
        // A 3 second clip for a 1.5 second reload plays at speed 2. Without a clip length or a
        // reload time above 0 the speed stays 1, which also avoids dividing by zero.
        animator->speed = length > 0 && weapon->reload_time > 0 ? length / weapon->reload_time : 1;
        animator->set_trigger("Reload");
    }
    // The animator's speed applies to whatever it plays next, so the reload's speed is undone as
    // soon as the reload ends.
    if (!weapon->reloading() && reloading_seen_) animator->speed = 1;
    reloading_seen_ = weapon->reloading();
}

}  // namespace fps
