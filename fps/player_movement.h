#pragma once
// Walks the player's character body from the input component's movement (relative to where the body
// faces), sprints, jumps and falls. A dead player stops walking but still falls. Walking on the ground
// sounds a footstep every step_length units, from sand_steps on ground tagged "Terrain" and from
// stone_steps on anything else, taking the variants in turn.
#include <memory>
#include <vector>

#include "platform/engine/audio.h"
#include "platform/engine/component_type.h"
#include "platform/engine/engine.h"
#include "platform/engine/physics.h"

namespace fps {

class PlayerInput;
class PlayerBody;

class PlayerMovement : public eng::Component {
public:
    float walk_speed = 4;    // units per second at full deflection
    float sprint_speed = 7;
    float jump_speed = 5;
    float gravity = 20;      // units per second squared while in the air
    std::vector<std::shared_ptr<const eng::AudioClip>> sand_steps;
    std::vector<std::shared_ptr<const eng::AudioClip>> stone_steps;
    float step_length = 1.8f;  // units walked between two footsteps
    float step_volume = 0.35f;
    // Found on this object or in the scene when not set.
    eng::Ref<eng::CharacterBody> character;
    eng::Ref<PlayerInput> input;
    eng::Ref<PlayerBody> body;

    void on_created() override;
    void on_frame() override;
    static void describe(eng::TypeBuilder<PlayerMovement>& t);

private:
    void footstep();

    float vertical_speed_ = 0;
    float walked_ = 0;  // since the last footstep
    int steps_ = 0;
};

}  // namespace fps
