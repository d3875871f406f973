#pragma once
// A small battlefield for the combat tests: walkable ground, the player package's body standing on it,
// the level's real GameManager, and enemies built as a level carries them (agent, audio source and
// TerroristAI on the root; a model with its animator and the muzzle; body and head colliders on the
// hit-receiver layer with their Damage routers).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fps/player_body.h"
#include "game/combat/damage.h"
#include "game/combat/terrorist_ai.h"
#include "game/mission/game_manager.h"
#include "platform/engine/all.h"
#include "platform/engine/animation.h"
#include "platform/engine/audio.h"
#include "platform/engine/navigation.h"
#include "platform/engine/physics.h"
#include "platform/engine/template.h"

namespace combat_test {

using eng::Vec3;

// Each copy is one empty object named after the template; counts how many were made.
class CountingTemplate : public eng::Template {
public:
    explicit CountingTemplate(std::string name) : eng::Template(std::move(name)) {}
    mutable int copies = 0;

protected:
    eng::Object* copy_into(eng::Engine& engine, eng::Object* parent) const override;
};

struct Enemy {
    eng::Object* root = nullptr;
    game::TerroristAI* ai = nullptr;
    eng::NavAgent* agent = nullptr;
    eng::Animator* animator = nullptr;
    eng::Object* model = nullptr;
    eng::Object* muzzle = nullptr;
    game::Damage* body = nullptr;
    game::Damage* head = nullptr;
};

class CombatTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 50;
    static constexpr int kLevelTarget = 5;

    void SetUp() override;

    // Ground of size × size whose top is at y = 0: solid and walkable.
    eng::Object* ground(float size = 80);
    // The player package's body at feet position `at`, tagged "Player", on a capsule.
    fps::PlayerBody* player(Vec3 at = {0, 0, 0});
    // The level's manager, playing a level whose target is kLevelTarget kills.
    game::GameManager* manager();
    // An enemy at feet position `at` facing along +z; configure sets its fields before it is created.
    Enemy enemy(Vec3 at, const std::function<void(game::TerroristAI&)>& configure = {});
    // A box that stops rays and bodies (not carved out of the walkable ground).
public:
    eng::Object* wall(Vec3 center, Vec3 size);

protected:

    // Removes every object and resets what the last case left (counters, logs, tracer copies), so the
    // cases of a table each start on an empty world.
    void clear_world();

    void run(float seconds);
    // Frames until done() holds; false when seconds pass first.
    bool run_until(const std::function<bool()>& done, float seconds);
    int heard(const std::string& clip);  // one-shots and plays started of that clip
    static std::shared_ptr<const eng::AudioClip> clip(const std::string& name, float length = 0.5f);

    eng::Engine engine;
    std::shared_ptr<const CountingTemplate> tracer = std::make_shared<CountingTemplate>("Tracer");
};

}  // namespace combat_test
