#include "engine/register_components.h"

#include "engine/scene/asset_kinds.h"
#include "platform/engine/activation.h"
#include "platform/engine/animation.h"
#include "platform/engine/audio.h"
#include "platform/engine/look.h"
#include "platform/engine/navigation.h"
#include "platform/engine/physics.h"
#include "platform/engine/terrain.h"
#include "platform/engine/ui.h"

namespace eng {

// Each engine service adds its registration here. The asset kinds come along, so that the fields that
// name assets say which kind (a tool may ask before any content is loaded).
void register_engine_components() {
    register_engine_asset_kinds();
    register_animation_components();
    register_audio_components();
    register_look_components();
    register_navigation_components();
    register_physics_components();
    register_terrain_components();
    register_ui_components();
    register_type<Activation>();
}

}  // namespace eng
