#pragma once
// What the front end draws over the interface on its own: the off-screen indicator's arrows. Each target
// registered with the indicator (kits::OffscreenIndicator) that is out of view gets an arrow at the
// screen's edge pointing towards it: enemies (kind 0) red, weapon pickups (kind 1) yellow. A kind whose
// picture is in the asset index ("indicator_enemy", "indicator_pickup", "indicator_<kind>" for others;
// drawn pointing up) shows that picture turned to point instead of the triangle. No arrow is drawn while a
// full-screen advertisement is up.
#include <optional>

#include "front/canvas.h"
#include "front/pictures.h"
#include "platform/engine/engine.h"

struct ImDrawList;

namespace front {

// Where an arrow goes: its tip's place on the window as fractions of its size (0..1, origin top left)
// and the unit direction it points in, window axes (y down).
struct EdgeArrow {
    eng::Vec2 at;
    eng::Vec2 direction;
};

// The arrow for a target at world point seen from an eye (position, rotation, vertical field of view in
// degrees, width / height), inset by margin (a fraction of the height) from the edges; nothing when the
// point is in view.
std::optional<EdgeArrow> edge_arrow(eng::Vec3 eye, eng::Quat eye_rotation, float field_of_view, float aspect,
                                    eng::Vec3 point, float margin = 0.06f);

void draw_indicator_arrows(const eng::Engine& engine, Pictures& pictures, const Canvas& canvas, ImDrawList& list);

}  // namespace front
