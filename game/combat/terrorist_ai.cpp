// TerroristAI: its declaration, start, alert, damage and death.
#include "game/combat/terrorist_ai.h"

#include <cmath>

#include "game/combat/combat_random.h"
#include "platform/offscreen_indicator.h"
#include "platform/player_package.h"

namespace game {

namespace {
// Enemies are shown by the off-screen indicator as this kind (weapon pickups use 1).
constexpr int enemy_indicator_kind = 0;
}  // namespace

void TerroristAI::describe(eng::TypeBuilder<TerroristAI>& t) {
    t.name("TerroristAI");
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
    t.state("_fireRateCounter", &TerroristAI::_fireRateCounter);
    t.state("shootTimer", &TerroristAI::shootTimer);
    t.state("stayTimer", &TerroristAI::stayTimer);
    t.state("CanFire", &TerroristAI::CanFire);
    t.state("OnHit", &TerroristAI::OnHit);
    t.state("Audios", &TerroristAI::Audios);
    t.state("deadCount", &TerroristAI::deadCount);
    t.state("hit", &TerroristAI::hit);
    t.state("tempPose", &TerroristAI::tempPose);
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
    if (!agent) engine().log().warning("TerroristAI on \"" + object().path() + "\": no navigation agent; it will not move");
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
        engine().log().warning("TerroristAI on \"" + object().path() + "\": damage that is negative or not finite ignored");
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
    gameManager_.find(engine());
    gameManager_.updateTerroristKills();
}

}  // namespace game
