#pragma once
// The supply box: when it lands on ground tagged "Terrain" its contents (children 1 and 2 of box)
// appear and its particle effect (child 0) runs for a minute. Landing again shows them again and
// restarts the minute.
#include "platform/engine/all.h"
#include "platform/engine/physics.h"

namespace game {

class BoxOpen : public eng::Component {
public:
    static constexpr float effect_seconds = 60.0f;

    eng::Ref<eng::Object> box;

    eng::Routine ParticlesDisbale();

    void on_collision_enter(const eng::Collision& collision) override;
    static void describe(eng::TypeBuilder<BoxOpen>& t);

private:
    // Child index of box, or nullptr with a log line.
    eng::Object* part(std::size_t index);
    eng::RoutineHandle effect_;
};

}  // namespace game
