/*
 * Holds one process-wide flag, on until set_ui_compatibility turns it off.
 */
#include "platform/touch_input.h"

namespace kits {

namespace {
bool g_ui_compatibility = true;
}

bool ui_compatibility() { return g_ui_compatibility; }
void set_ui_compatibility(bool on) { g_ui_compatibility = on; }

}  // namespace kits
