/*
 * Lists the marker's one data field, identifier, for the engine's type description.
 */
#include "game/extras/ambient_markers.h"

namespace game {

void AmbientEffectMarker::describe(eng::TypeBuilder<AmbientEffectMarker>& t) {
    t.name("AmbientEffectMarker");
    t.field("identifier", &AmbientEffectMarker::identifier);
}

}  // namespace game
