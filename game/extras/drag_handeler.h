#pragma once
// The link from the look touch pad to the first-person look: each frame the pad's drag becomes the
// look's pointer, and aiming is allowed exactly while the pad is dragged (so a released drag passes
// (0, 0) and no aiming in the same frame).
#include "platform/engine/all.h"
#include "platform/player_package.h"
#include "platform/touch_input.h"

namespace game {

class DragHandeler : public eng::Component {
public:
    eng::Ref<kits::TouchPad> touchPad;
    eng::Ref<fps::LookControls> MouseLook;

    eng::Vec2 pointer() const { return PointerPosition; }

    void on_frame() override;
    static void describe(eng::TypeBuilder<DragHandeler>& t);

private:
    eng::Vec2 PointerPosition;
};

}  // namespace game
