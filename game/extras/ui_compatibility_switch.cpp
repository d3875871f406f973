/*
 * Passes the scene's setting to the touch package on creation; a later SetCompatibility call
 * updates both the field and the package, so the two stay in step.
 */
#include "game/extras/ui_compatibility_switch.h"

#include "platform/touch_input.h"

namespace game {

void UICompatibilitySwitch::describe(eng::TypeBuilder<UICompatibilitySwitch>& t) {
    t.name("UICompatibilitySwitch");
    t.field("compatible", &UICompatibilitySwitch::compatible);
    t.op("SetCompatibility", &UICompatibilitySwitch::SetCompatibility);
}

void UICompatibilitySwitch::on_created() { kits::set_ui_compatibility(compatible); }

void UICompatibilitySwitch::SetCompatibility(bool on) {
    compatible = on;
    kits::set_ui_compatibility(on);
}

}  // namespace game
