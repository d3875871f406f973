/*
 * Registers the component types of the animation module with the engine.
 */
#include "platform/engine/animation.h"

namespace eng {

void register_animation_components() {
    register_type<Animator>();
    register_type<Animation>();
}

}  // namespace eng
