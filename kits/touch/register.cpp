/*
 * Hands both touch component types to the engine's type registration in one call.
 */
#include "kits/touch/register.h"

#include "platform/touch_input.h"

namespace kits {

void register_touch_components() {
    eng::register_type<Joystick>();
    eng::register_type<TouchPad>();
}

}  // namespace kits
