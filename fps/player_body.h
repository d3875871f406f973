#pragma once
// The player body: hit points on a 0 to 100 scale, the damage entry with its health report and death,
// and the use ray that finds usable items under the reticle and picks them up on the pick-up button.
// Death plays the die sound, ends bullet time and stops the player; it never ends or reloads the level.
// A hit from an attacker shows the hit-direction mark for a moment: a HUD image moved, each frame, onto
// a ring around the screen's centre on the side the attacker is on (top: ahead, bottom: behind).
#include <memory>
#include <string>

#include "platform/engine/audio.h"
#include "platform/engine/component_type.h"
#include "platform/engine/engine.h"
#include "platform/engine/ui.h"
#include "platform/player_package.h"

namespace fps {

class BulletTime;
class PlayerInput;
class PlayerLook;

class PlayerBody : public PlayerDamage {
public:
    float hit_points_value = 100;
    bool invulnerable = false;
    bool pickUpBtnState = false;  // the pick-up button, as the use handling saw it this frame
    std::string itemInfo;         // name of the usable item under the reticle
    float use_distance = 3;
    eng::Ref<eng::Object> aim_reticle;
    eng::Ref<eng::Object> pickup_reticle;
    eng::Ref<eng::Image> hit_direction;
    float hit_direction_radius = 260;   // canvas pixels from the screen's centre
    float hit_direction_seconds = 1.2f; // of real time
    eng::Ref<eng::AudioSource> voice;
    std::shared_ptr<const eng::AudioClip> pain_sound;
    std::shared_ptr<const eng::AudioClip> die_sound;
    // Found in the scene when not set.
    eng::Ref<PlayerInput> input;
    eng::Ref<PlayerLook> look;
    eng::Ref<BulletTime> bullet_time;

    // --- PlayerDamage
    void apply_damage(float damage, eng::Object* attacker, bool melee) override;
    float hit_points() const override { return hit_points_value; }
    bool dead() const override { return dead_; }
    // Hit points the hits since the level started took (the last one counted in full).
    float damage_taken() const { return damage_taken_; }

    void on_created() override;
    void on_frame() override;
    static void describe(eng::TypeBuilder<PlayerBody>& t);

private:
    void die();
    void place_hit_direction();
    UsableItem* find_usable() const;
    void show_pickup(bool show);

    bool dead_ = false;
    float damage_taken_ = 0;
    bool pickup_shown_ = false;
    std::string shown_info_;
    std::shared_ptr<const eng::Sprite> shown_reticle_;
    eng::Ref<UsableItem> item_;
    eng::Vec3 attacker_position_;
    double hit_direction_until_ = 0;
    // Told of every hit; found at the first one and held while it lives.
    eng::Ref<PlayerStatusListener> status_listener_;
};

}  // namespace fps
