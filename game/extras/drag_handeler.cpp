/*
 * Polls the touch pad once a frame and pushes its state into the look controls, keeping a copy
 * that pointer() returns.
 */
#include "game/extras/drag_handeler.h"

namespace game {

void DragHandeler::describe(eng::TypeBuilder<DragHandeler>& t) {
    t.name("DragHandeler");
    t.field("touchPad", &DragHandeler::touchPad);
    t.field("MouseLook", &DragHandeler::MouseLook);
    t.runtime("PointerPosition", &DragHandeler::PointerPosition);
}

void DragHandeler::on_frame() {
    kits::TouchPad* pad = touchPad.get();
    if (!pad) {
        // Warned once, since this runs each frame and would otherwise fill the log.
        warn_once("touchPad is not set; the look gets no drag");
        return;
    }
    if (!pad->is_active_and_enabled()) return;
    const bool dragged = pad->dragged();
    // Without a drag the pointer is zero, so an old value does not keep turning the view.
    PointerPosition = dragged ? eng::Vec2{pad->horizontal(), pad->vertical()} : eng::Vec2{0, 0};
    if (fps::LookControls* look = MouseLook.get()) {
        look->allowAiming(dragged);
        look->setPointer(PointerPosition);
    }
}

}  // namespace game
