// TerroristAI's frame: level over, death and hit holds, then the alerted or unalerted behaviour, and the
// motion steps with their blend value and turning.
#include <algorithm>

#include "game/combat/combat_random.h"
#include "game/combat/positions.h"
#include "game/combat/terrorist_ai.h"

namespace game {

namespace {
// Read only where a decision needs it: it costs a walk along the agent's path.
float remaining_path(const eng::Ref<eng::NavAgent>& agent) { return agent ? agent->remaining_distance() : 0.0f; }
}  // namespace

// The checks run from strongest to weakest and the first that applies ends the frame: level over,
// death, a hit or freeze hold, then behaviour.
void TerroristAI::on_frame() {
    const float dt = engine().delta_time();
    if (gameManager_.level_over()) {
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
    // A held enemy skips its behaviour altogether, so shootTimer and stayTimer pause and go on
    // from the same value afterwards.
    if (hit_ending || CanFreez) {
        halt_agent();
        return;
    }
    // Sent before the behaviour runs, so the animator gets the value blended in an earlier frame.
    if (animator) animator->set_float("State_ID", StateID);
    if (isAlerted) alerted_frame(dt);
    else unalerted_frame(dt);
}

// Both behaviours repeat one cycle: run to a place, stand and shoot for ShootTime, then choose the
// next place, with CanFire cleared while running. Without an agent remaining_path is 0, which
// counts as arrived.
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
            // Distance to the player decides before the path does: out of range the enemy chases
            // the player, within range it finishes its way to a random spot and shoots there.
            if (eng::distance(player, object().position()) >= ShootingDistance) {
                doRun();
                CanFire = false;
                set_destination_if_changed(player);
            } else if (remaining_path(agent) >= arrival_distance) {
                doRun();
                CanFire = false;
                // After a chase the agent still heads for the player's position, which differs
                // from tempPose, so a new spot is drawn. While the two match, the run goes on
                // undisturbed.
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
            // Also runs in the frame that picks the next waypoint; the halt lasts until doWalk, on
            // a later frame, finds speed 0 and resumes the agent.
            doIdle();
            return;
        }
        case StartBehave::IDLE: doIdle(); return;
    }
}

// In order, three waypoints run 0, 1, 2, 0; an index of -1 first steps to 0.
void TerroristAI::advance_waypoint() {
    const int n = static_cast<int>(_totalWaypoints.size());
    // An enemy without waypoints stays where it is and waits or shoots there again.
    if (n == 0) return;
    // A random draw may repeat the current waypoint, which leaves the destination unchanged and
    // gives another wait or shooting round there.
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
    // With target 2, speedOfchange 5 and dt 0.02, t is 0.1 and StateID goes from 0 to 0.2. Coming
    // down from 3 the step gives 2.9, which the clamp cuts to 2.
    StateID = std::clamp(StateID + (target - StateID) * t, 0.0f, target);
}

void TerroristAI::turn_model_towards(eng::Vec3 direction, float dt) {
    // No direction (standing on the spot, the player straight above) keeps the current facing.
    if (!model || direction.length_squared() < 1e-12f) return;
    model->set_rotation(eng::slerp(model->rotation(), eng::Quat::look_rotation(direction), dt * speedOfchange * 2));
}

// Speed 0 marks an agent as already halted, so the stop is issued once; doWalk and doRun see the
// mismatch with their own speed and undo it.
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

void TerroristAI::doWalk() {
    const float dt = engine().delta_time();
    blend_state(1, dt);
    if (!agent) return;
    if (agent->speed() != walkSpeed) {
        agent->set_speed(walkSpeed);
        agent->set_acceleration(8);
        agent->resume();
    }
    turn_model_towards(agent->desired_velocity(), dt);
}

void TerroristAI::doRun() {
    const float dt = engine().delta_time();
    blend_state(2, dt);
    if (!agent) return;
    // Acceleration goes back to 8 here because a halt raises it to 100.
    if (agent->speed() != runSpeed) {
        agent->set_speed(runSpeed);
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
        // Turning stays level, so the model does not tilt when the player is higher or lower.
        to_player.y = 0;
        turn_model_towards(to_player, dt);
    }
}

}  // namespace game
