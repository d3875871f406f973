#pragma once
// Walks the player's character body from the input component's movement (relative to where the body
// faces), sprints, jumps and falls. A dead player stops walking but still falls.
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
    // Found on this object or in the scene when not set.
    eng::Ref<eng::CharacterBody> character;
    eng::Ref<PlayerInput> input;
    eng::Ref<PlayerBody> body;

    void on_created() override;
    void on_frame() override;
    static void describe(eng::TypeBuilder<PlayerMovement>& t);

private:
    float vertical_speed_ = 0;
};

}  // namespace fps
