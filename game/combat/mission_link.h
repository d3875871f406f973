#pragma once
// Combat's calls into mission play, whose types combat may not name: the running level's GameManager
// (its game state and kill report) and the GameplayController's level failure, reached through their
// registered kind names and declared fields and operations.
#include <string_view>

#include "platform/engine.h"

namespace game {

// The level's GameManager as an enemy holds it.
class GameManagerLink {
public:
    // Looks the manager up (a scene-wide search) unless it is still held.
    void find(eng::Engine& engine);
    bool found() const { return static_cast<bool>(manager_); }
    // The game state is Failed or Completed. False without a manager.
    bool level_over() const;
    // GameManager.updateTerroristKills(); skipped without a manager.
    void updateTerroristKills() const;

private:
    eng::Ref<eng::Component> manager_;
    const eng::FieldInfo* state_ = nullptr;
};

// GameplayController.LevelFailed() on controller's object; without one, on the scene's controller.
// Returns whether a controller took the call.
bool call_level_failed(eng::Engine& engine, eng::Object* controller);

}  // namespace game
