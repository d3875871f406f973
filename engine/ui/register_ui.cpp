/*
 * Registers the five UI component types in a single call.
 */
#include "platform/engine/ui.h"

namespace eng {

void register_ui_components() {
    register_type<Text>();
    register_type<Image>();
    register_type<CanvasGroup>();
    register_type<Button>();
    register_type<Slider>();
}

}  // namespace eng
