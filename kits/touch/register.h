#pragma once
// Registers the touch input package's components (Joystick, TouchPad) so scene files can name them.
namespace kits {
void register_touch_components();
}
