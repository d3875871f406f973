#include "game/mission/player_detector.h"

namespace game {

namespace {
constexpr std::string_view enemy_kind = "TerroristAI";
}

void PlayerDetector::describe(eng::TypeBuilder<PlayerDetector>& t) {
    t.name("PlayerDetector");
    t.state("_parent", &PlayerDetector::_parent);
    t.state("alerted", &PlayerDetector::alerted_);
}

void PlayerDetector::on_first_active() {
    for (eng::Object* o = &object(); o; o = o->parent())
        if (eng::Component* enemy = o->get_component(enemy_kind)) {
            _parent = enemy;
            alerted_ = enemy->type()->field("isAlerted");
            return;
        }
    warn("no TerroristAI on it or its parents; the zone alerts nobody");
}

void PlayerDetector::on_trigger_enter(eng::Collider& other) {
    if (!other.object().compare_tag("Player")) return;
    eng::Component* enemy = _parent.get();
    if (!enemy) return;
    // getAlert(): the enemy's isAlerted flag.
    if (alerted_) {
        const eng::Value v = alerted_->write(*enemy, nullptr);
        if (v.is_bool() && v.as_bool()) return;
    }
    enemy->call("setAlert");
}

}  // namespace game
