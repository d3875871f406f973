// TerroristAI: its declaration, start, alert, damage and death; its frame (level over, death and hit
// holds, then the alerted or unalerted behaviour, and the motion steps with their blend value and
// turning); and its physics step, the shots: the frame decides whether the enemy may fire, the step
// only reads that, casts the ray at the player and fires at the fire rate.
#include "game/combat/terrorist_ai.h"

#include <algorithm>
#include <cmath>

#include "game/combat/combat_random.h"
#include "platform/offscreen_indicator.h"
#include "platform/player_package.h"

namespace game {

namespace {
// Positions count as different 0.00001 units or more apart, as the destination checks need; anything
// closer is the same place.
bool differs(eng::Vec3 a, eng::Vec3 b) { return (a - b).length_squared() >= 1e-10f; }

// Enemies are shown by the off-screen indicator as this kind (weapon pickups use 1).
constexpr int enemy_indicator_kind = 0;
constexpr float shot_range = 100;
// Shots aim this far above the player's position.
constexpr eng::Vec3 aim_offset{0, 0.5f, 0};
// Read only where a decision needs it: it costs a walk along the agent's path.
float remaining_path(const eng::Ref<eng::NavAgent>& agent) { return agent ? agent->remaining_distance() : 0.0f; }
}  // namespace

void TerroristAI::describe(eng::TypeBuilder<TerroristAI>& t) {
    t.name("TerroristAI");
    t.implements<EnemyAlert>("EnemyAlert");
    t.field("agent", &TerroristAI::agent);
    t.field("model", &TerroristAI::model);
    t.field("muzzle", &TerroristAI::muzzle);
    t.field("BulletEffect", &TerroristAI::BulletEffect);
    t.field("animator", &TerroristAI::animator);
    t.field("wayPoints", &TerroristAI::wayPoints);
    t.field("totalWaypoints", &TerroristAI::totalWaypoints);
    t.field("_totalWaypoints", &TerroristAI::_totalWaypoints);
    t.field("CanFreez", &TerroristAI::CanFreez);
    t.field("_StartBehave", &TerroristAI::_StartBehave);
    t.field("_AlertBehave", &TerroristAI::_AlertBehave);
    t.field("isAlerted", &TerroristAI::isAlerted);
    t.field("canAlertOther", &TerroristAI::canAlertOther);
    t.field("StayTime", &TerroristAI::StayTime);
    t.field("ShootingDistance", &TerroristAI::ShootingDistance);
    t.field("ShootTime", &TerroristAI::ShootTime);
    t.field("FireRate", &TerroristAI::FireRate);
    t.field("Health", &TerroristAI::Health);
    t.field("isDead", &TerroristAI::isDead);
    t.field("PlayerTarget", &TerroristAI::PlayerTarget);
    t.field("StateID", &TerroristAI::StateID);
    t.field("speedOfchange", &TerroristAI::speedOfchange);
    t.field("walkSpeed", &TerroristAI::walkSpeed);
    t.field("runSpeed", &TerroristAI::runSpeed);
    t.field("PlayerDamageApply", &TerroristAI::PlayerDamageApply);
    t.field("FireSound", &TerroristAI::FireSound);
    t.field("AlertDialogues", &TerroristAI::AlertDialogues);
    t.field("isRandom", &TerroristAI::isRandom);
    t.field("indexOfPosition", &TerroristAI::indexOfPosition);
    t.runtime("_fireRateCounter", &TerroristAI::_fireRateCounter);
    t.runtime("shootTimer", &TerroristAI::shootTimer);
    t.runtime("stayTimer", &TerroristAI::stayTimer);
    t.runtime("CanFire", &TerroristAI::CanFire);
    t.runtime("OnHit", &TerroristAI::OnHit);
    t.runtime("Audios", &TerroristAI::Audios);
    t.runtime("deadCount", &TerroristAI::deadCount);
    t.runtime("hit", &TerroristAI::hit);
    t.runtime("tempPose", &TerroristAI::tempPose);
    t.runtime("a", &TerroristAI::a);
    t.state("gameManager", &TerroristAI::gameManager_);
    t.op("setAlert", &TerroristAI::setAlert);
    t.op("setFreez", &TerroristAI::setFreez);
}

void TerroristAI::on_first_active() {
    if (eng::Object* w = wayPoints.get())
        for (eng::Object* child : w->children()) totalWaypoints.emplace_back(child);
    if (!totalWaypoints.empty()) {
        // Taken once: waypoints that move later are not followed.
        _totalWaypoints.clear();
        for (auto& p : totalWaypoints)
            if (p) _totalWaypoints.push_back(p->position());
    }
    show_muzzle(false);
    Audios = object().get_component<eng::AudioSource>();
    if (!agent) engine().log().warn("TerroristAI", object().path(), "no navigation agent; it will not move");
    gameManager_.find(engine());
    if (canAlertOther) setAlert();
    if (auto* indicator = engine().system<kits::OffscreenIndicator>()) indicator->add_target(object(), enemy_indicator_kind);
}

bool TerroristAI::find_player() {
    auto* body = engine().find_component<fps::PlayerDamage>();
    if (!body) return false;
    PlayerTarget = &body->object();
    return true;
}

void TerroristAI::setAlert() {
    if (isAlerted) return;
    // Scenes are expected to give every enemy its lines; one without them alerts in silence.
    if (Audios && !AlertDialogues.empty()) {
        const auto& line = AlertDialogues[static_cast<std::size_t>(combat_random::index(static_cast<int>(AlertDialogues.size())))];
        if (line) Audios->play_one_shot(line);
    }
    isAlerted = true;
    gameManager_.find(engine());
    if (!PlayerTarget && find_player() && _AlertBehave == AlertBehave::FOLLOWER) head_for_new_spot();
}

eng::Vec3 TerroristAI::getRandomPoint(float radius) {
    // Without a player there is nothing to be near; the enemy's own place is the only sound answer.
    if (!PlayerTarget) return object().position();
    const eng::Vec3 player = PlayerTarget->position();
    const eng::Vec3 asked = combat_random::inside_unit_sphere() * radius + player;
    const eng::NavHit spot = eng::navigation(engine()).nearest_point(asked, radius, 1u);
    // Off the mesh the enemy could not be sent there at all: it heads for the player instead.
    return spot.found ? spot.position : player;
}

void TerroristAI::ApplyDamage(float _dmg, eng::Vec3 _dir, const std::string&) {
    if (isDead) return;
    if (!std::isfinite(_dmg) || _dmg < 0) {
        engine().log().warn("TerroristAI", object().path(), "damage that is negative or not finite ignored");
        return;
    }
    Health -= _dmg;
    if (Health <= 0) {
        OnDead(_dir);
        isDead = true;
    }
    if (!isAlerted) setAlert();
    hit = "Hitted_" + std::to_string(combat_random::between(1, 3));
    if (animator) animator->set_trigger(hit);
}

void TerroristAI::OnDead(eng::Vec3) {
    if (auto* indicator = engine().system<kits::OffscreenIndicator>()) indicator->remove_target(object());
    if (animator) animator->play("Dead");
    engine().destroy(&object(), 1.0f);
    ++a;
    ++deadCount;
    engine().prefs().set_int("DeadEnimies", deadCount);
    if (LevelStatus* level = gameManager_.find(engine())) level->updateTerroristKills();
}

// --- the frame

void TerroristAI::on_frame() {
    const float dt = engine().delta_time();
    if (gameManager_ && level_over(gameManager_->game_state())) {
        isAlerted = true;
        CanFire = false;
        doIdle();
        if (agent) agent->set_destination(object().position());
        show_muzzle(false);
        return;
    }
    if (isDead) return;
    // An empty name matches no state: before its first hit an enemy is never held.
    const bool hit_ending = animator && !hit.empty() && animator->normalized_time() > 0.9f &&
                            animator->current_state_name() == hit;
    if (hit_ending || CanFreez) {
        halt_agent();
        return;
    }
    if (animator) animator->set_float("State_ID", StateID);
    if (isAlerted) alerted_frame(dt);
    else unalerted_frame(dt);
}

void TerroristAI::alerted_frame(float dt) {
    if (!PlayerTarget) {
        // Looked for every frame until the player is there.
        if (!find_player()) return;
        head_for_new_spot();
        return;
    }
    switch (_AlertBehave) {
        case AlertBehave::WAYPOINTS:
            if (remaining_path(agent) >= arrival_distance) {
                doRun();
                CanFire = false;
                return;
            }
            shootTimer += dt;
            if (shootTimer >= ShootTime) {
                shootTimer = 0;
                advance_waypoint();
            } else {
                doShoot(true);
            }
            return;
        case AlertBehave::FOLLOWER: {
            const eng::Vec3 player = PlayerTarget->position();
            if (eng::distance(player, object().position()) >= ShootingDistance) {
                doRun();
                CanFire = false;
                set_destination_if_changed(player);
            } else if (remaining_path(agent) >= arrival_distance) {
                doRun();
                CanFire = false;
                if (agent && differs(agent->destination(), tempPose)) {
                    tempPose = getRandomPoint(spot_radius);
                    agent->set_destination(tempPose);
                }
            } else {
                shootTimer += dt;
                if (shootTimer >= ShootTime) {
                    shootTimer = 0;
                    head_for_new_spot();
                } else {
                    doShoot(true);
                }
            }
            return;
        }
    }
}

void TerroristAI::unalerted_frame(float dt) {
    switch (_StartBehave) {
        case StartBehave::WALKER: {
            if (remaining_path(agent) >= arrival_distance) {
                doWalk();
                return;
            }
            stayTimer += dt;
            if (stayTimer >= StayTime) {
                stayTimer = 0;
                advance_waypoint();
            }
            doIdle();
            return;
        }
        case StartBehave::IDLE: doIdle(); return;
    }
}

void TerroristAI::advance_waypoint() {
    const int n = static_cast<int>(_totalWaypoints.size());
    // An enemy without waypoints stays where it is and waits or shoots there again.
    if (n == 0) return;
    if (isRandom) indexOfPosition = combat_random::index(n);
    else if (++indexOfPosition >= n || indexOfPosition < 0) indexOfPosition = 0;
    set_destination_if_changed(_totalWaypoints[static_cast<std::size_t>(indexOfPosition)]);
}

void TerroristAI::head_for_new_spot() {
    tempPose = getRandomPoint(spot_radius);
    head_for(tempPose);
}

void TerroristAI::head_for(eng::Vec3 target) {
    if (!agent) return;
    agent->set_destination(target);
    if (differs(agent->destination(), target)) agent->set_destination(target);
}

void TerroristAI::set_destination_if_changed(eng::Vec3 target) {
    if (agent && differs(agent->destination(), target)) agent->set_destination(target);
}

// --- motion steps

void TerroristAI::blend_state(float target, float dt) {
    // Rises smoothly to a higher target, drops at once to a lower one.
    const float t = std::min(dt * speedOfchange, 1.0f);
    StateID = std::clamp(StateID + (target - StateID) * t, 0.0f, target);
}

void TerroristAI::turn_model_towards(eng::Vec3 direction, float dt) {
    // No direction (standing on the spot, the player straight above) keeps the current facing.
    if (!model || direction.length_squared() < 1e-12f) return;
    model->set_rotation(eng::slerp(model->rotation(), eng::Quat::look_rotation(direction), dt * speedOfchange * 2));
}

void TerroristAI::halt_agent() {
    if (!agent || agent->speed() == 0) return;
    agent->set_speed(0);
    agent->set_velocity(eng::Vec3::zero());
    agent->set_acceleration(100);
    agent->stop();
}

void TerroristAI::doIdle() {
    blend_state(0, engine().delta_time());
    halt_agent();
}

void TerroristAI::doWalk() { move_at(1, walkSpeed); }

void TerroristAI::doRun() { move_at(2, runSpeed); }

void TerroristAI::move_at(float blend, float speed) {
    const float dt = engine().delta_time();
    blend_state(blend, dt);
    if (!agent) return;
    if (agent->speed() != speed) {
        agent->set_speed(speed);
        agent->set_acceleration(8);
        agent->resume();
    }
    turn_model_towards(agent->desired_velocity(), dt);
}

void TerroristAI::doShoot(bool canShoot) {
    CanFire = canShoot;
    if (!canShoot) return;
    const float dt = engine().delta_time();
    blend_state(3, dt);
    halt_agent();
    if (PlayerTarget && model) {
        eng::Vec3 to_player = PlayerTarget->position() - model->position();
        to_player.y = 0;
        turn_model_towards(to_player, dt);
    }
}

// --- the physics step: shots

void TerroristAI::show_muzzle(bool shown) {
    if (muzzle) muzzle->set_active(shown);
}

void TerroristAI::on_physics_step() {
    if (!CanFire || CanFreez || isDead || !PlayerTarget || !muzzle) {
        show_muzzle(false);
        return;
    }
    const eng::Vec3 from = muzzle->position();
    const eng::Vec3 aim = PlayerTarget->position() + aim_offset - from;
    OnHit = eng::physics(engine()).ray_cast(from, aim, shot_range);
    // A blocked line of fire fires nothing and brings the next shot no closer.
    if (!OnHit || !OnHit->object->compare_tag("Player")) return;
    _fireRateCounter += engine().delta_time();
    if (_fireRateCounter >= FireRate) {
        _fireRateCounter = 0;
        fire_shot(aim);
    } else {
        show_muzzle(false);
    }
}

void TerroristAI::fire_shot(eng::Vec3 aim) {
    if (Audios && FireSound) Audios->play_one_shot(FireSound);
    show_muzzle(true);
    if (auto* body = PlayerTarget->get_component<fps::PlayerDamage>()) body->apply_damage(PlayerDamageApply, &object(), false);
    if (BulletEffect) {
        const eng::Vec3 stray{combat_random::range(0, 0.25f), combat_random::range(0, 0.8f), combat_random::range(0, 0.25f)};
        eng::instantiate(engine(), BulletEffect, muzzle->position(), eng::Quat::look_rotation(aim + stray));
    }
}

}  // namespace game
