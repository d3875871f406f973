#include "engine/register_components.h"

namespace eng {

// Each engine service adds its registration here.
void register_engine_components() {}

}  // namespace eng
