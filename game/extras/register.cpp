/*
 * Passes the extras' component types to the engine's type registration in a single call. A new
 * extras component needs a line in this list as well as its own describe, or scene files cannot
 * name it.
 */
#include "game/extras/register.h"

#include "game/extras/ambient_markers.h"
#include "game/extras/analytics_events.h"
#include "game/extras/drag_handeler.h"
#include "game/extras/quit_button.h"
#include "game/extras/rotate_camera_on_touch.h"
#include "game/extras/rotators.h"
#include "game/extras/scene_loader.h"
#include "game/extras/spawn_table.h"
#include "game/extras/teleport_pad.h"
#include "game/extras/ui_compatibility_switch.h"
#include "game/extras/weather_debug_buttons.h"

namespace game {

void register_extras_components() {
    eng::register_type<RotateCameraOnTouch>();
    // Rotate keeps its own angles, while Rotate1 and SimpleRotation turn the current local
    // rotation step by step, so they are registered as separate types.
    eng::register_type<Rotate>();
    eng::register_type<Rotate1>();
    eng::register_type<SimpleRotation>();
    eng::register_type<DragHandeler>();
    eng::register_type<WeatherDebugButtons>();
    eng::register_type<AmbientEffectAnchor>();
    eng::register_type<AmbientEffectMarker>();
    eng::register_type<TeleportPad>();
    eng::register_type<SceneLoader>();
    eng::register_type<UICompatibilitySwitch>();
    eng::register_type<QuitButton>();
    eng::register_type<AnalyticsEvents>();
    eng::register_type<SpawnTable>();
}

}  // namespace game
