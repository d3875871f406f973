#pragma once
// The landing component on a falling body of the cut scene: the boost button lowers the fall's drag
// while held, and touching ground tagged "Terrain" plays the landing and moves on to the level loading
// screen, or, before the very first level, opens the panel that is child 4 of "Canvas".
#include "platform/engine/all.h"
#include "platform/engine/physics.h"

namespace game {

class RemoveableScript : public eng::Component {
public:
    eng::Ref<eng::Object> parachute;  // set in the scene; not read

    void OnPointerDown();
    void OnPointerUp();

    void on_frame() override;
    void on_collision_enter(const eng::Collision& c) override;
    static void describe(eng::TypeBuilder<RemoveableScript>& t);

private:
    void set_drag(float drag);
    bool boost = false;
};

}  // namespace game
