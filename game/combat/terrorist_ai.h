#pragma once
// One enemy soldier: stands or patrols until alerted, then for good either runs its waypoints and
// shoots from each, or chases the player and shoots from spots near the player. Shots are ray casts
// from the muzzle that cost the player health through the player package; hits arrive through
// ApplyDamage, and an enemy whose health runs out plays "Dead", counts as a kill and goes a second later.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/shared/enemy_alert.h"
#include "game/shared/level_events.h"
#include "game/shared/link.h"
#include "game/shared/kill_counter.h"
#include "platform/engine/all.h"
#include "platform/engine/animation.h"
#include "platform/engine/audio.h"
#include "platform/engine/navigation.h"
#include "platform/engine/physics.h"
#include "platform/engine/template.h"

namespace game {

class TerroristAI : public eng::Component, public EnemyAlert {
public:
    enum class StartBehave : std::int32_t { IDLE = 0, WALKER = 1 };
    enum class AlertBehave : std::int32_t { WAYPOINTS = 0, FOLLOWER = 1 };
    friend constexpr auto enum_names(StartBehave) {
        return std::array{eng::EnumName{"IDLE", 0}, eng::EnumName{"WALKER", 1}};
    }
    friend constexpr auto enum_names(AlertBehave) {
        return std::array{eng::EnumName{"WAYPOINTS", 0}, eng::EnumName{"FOLLOWER", 1}};
    }

    // The kills of the running level: one per death; the level controller shows and resets it.
    static inline int& a = terrorist_kill_count;

    // Within this much path of its destination an enemy stops walking or running and waits or shoots.
    static constexpr float arrival_distance = 7;
    // Radius of every spot an enemy picks near the player.
    static constexpr float spot_radius = 5;

    // --- design time
    eng::Ref<eng::NavAgent> agent;
    eng::Ref<eng::Object> model;
    eng::Ref<eng::Object> muzzle;
    std::shared_ptr<const eng::Template> BulletEffect;
    eng::Ref<eng::Animator> animator;
    eng::Ref<eng::Object> wayPoints;
    std::vector<eng::Ref<eng::Object>> totalWaypoints;
    std::vector<eng::Vec3> _totalWaypoints;
    bool CanFreez = false;
    StartBehave _StartBehave = StartBehave::IDLE;
    AlertBehave _AlertBehave = AlertBehave::WAYPOINTS;
    bool isAlerted = false;
    bool canAlertOther = false;
    float StayTime = 5;
    float ShootingDistance = 5;
    float ShootTime = 3;
    float FireRate = 0.3f;
    float Health = 100;
    bool isDead = false;
    eng::Ref<eng::Object> PlayerTarget;
    float StateID = 0;
    float speedOfchange = 2;
    float walkSpeed = 1.5f;
    float runSpeed = 3.5f;
    float PlayerDamageApply = 3.5f;
    std::shared_ptr<const eng::AudioClip> FireSound;
    std::vector<std::shared_ptr<const eng::AudioClip>> AlertDialogues;
    bool isRandom = false;
    int indexOfPosition = 0;

    // --- run time
    float _fireRateCounter = 0;
    float shootTimer = 0;
    float stayTimer = 0;
    bool CanFire = false;
    std::optional<eng::RayHit> OnHit;  // valid until the end of the step that cast it
    eng::Ref<eng::AudioSource> Audios;
    int deadCount = 0;
    std::string hit;
    eng::Vec3 tempPose;

    void setAlert() override;
    bool getAlert() const override { return isAlerted; }
    bool canAlertOthers() const { return canAlertOther; }
    void setFreez(bool value) { CanFreez = value; }
    void ApplyDamage(float _dmg, eng::Vec3 _dir, const std::string& _hittedOn);

    void doIdle();
    void doWalk();
    void doRun();
    void doShoot(bool canShoot);
    eng::Vec3 getRandomPoint(float radius);
    void OnDead(eng::Vec3 dir);

    void on_first_active() override;
    void on_frame() override;
    void on_physics_step() override;
    static void describe(eng::TypeBuilder<TerroristAI>& t);

private:
    // The frame's steps once the level-over, dead and hold tests have passed.
    void alerted_frame(float dt);
    void unalerted_frame(float dt);
    void advance_waypoint();
    // Picks a new spot near the player and heads there.
    void head_for_new_spot();
    // Sets the destination, and once more if the agent reads back another point.
    void head_for(eng::Vec3 target);
    void set_destination_if_changed(eng::Vec3 target);
    bool find_player();
    void blend_state(float target, float dt);
    // doWalk and doRun: the animation blend, the agent's speed (set once, on a change) and the turn.
    void move_at(float blend, float speed);
    void turn_model_towards(eng::Vec3 direction, float dt);
    void halt_agent();
    void show_muzzle(bool shown);
    void fire_shot(eng::Vec3 aim);

    Link<LevelStatus> gameManager_;
};

}  // namespace game
