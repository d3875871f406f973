#pragma once
// A trigger volume at the end of a fleeing target's run: a target tagged "levelFailed" that reaches it
// fails the level (once in any 25 seconds), one tagged "objectEscaping" plays the escape warning.
#include "game/mission/gameplay_controller.h"
#include "platform/engine/all.h"
#include "platform/engine/physics.h"

namespace game {

class levelFailednew : public eng::Component {
public:
    // How long after a reported loss further arrivals stay unreported.
    static constexpr float repeat_window = 25.0f;

    eng::Ref<GameplayController> m_GameplayController;

    void abc();

    void on_first_active() override;
    void on_trigger_enter(eng::Collider& other) override;
    static void describe(eng::TypeBuilder<levelFailednew>& t);

private:
    bool a = false;  // a loss was reported less than repeat_window seconds ago
};

}  // namespace game
