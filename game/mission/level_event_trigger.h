#pragma once
// Fires a level's scripted events from a trigger volume: when an object with the tag entrantTag enters,
// the scene-wired calls in events run (the controller's bomb blast, alarm or reinforcements), once
// unless `once` is cleared.
#include <string>
#include <vector>

#include "platform/engine/all.h"
#include "platform/engine/binding.h"
#include "platform/engine/physics.h"

namespace game {

class LevelEventTrigger : public eng::Component {
public:
    std::string entrantTag = "Player";
    std::vector<eng::Binding> events;
    bool once = true;

    bool fired() const { return fired_; }

    void on_trigger_enter(eng::Collider& other) override;
    static void describe(eng::TypeBuilder<LevelEventTrigger>& t);

private:
    bool fired_ = false;
};

}  // namespace game
