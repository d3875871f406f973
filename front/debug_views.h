#pragma once
// The scene editor's views into the world, drawn as debug lines over it and labels at world points:
// colliders and trigger volumes, the navigation mesh, the agents' paths, the off-screen indicator's
// targets, and the outline of one object. Each is worked out when it is drawn; nothing is kept.
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/look.h"
#include "platform/engine/navigation.h"

namespace front {

// Text to show at a point of the world (projected onto the screen as the view is drawn).
struct WorldLabel {
    eng::Vec3 at;
    std::string text;
    eng::Color color{1, 1, 1, 1};
};

// The colours of the views, so that a legend can name them.
namespace view_colors {
inline constexpr eng::Color solid{0.2f, 0.95f, 0.3f, 1};      // colliders that stop things
inline constexpr eng::Color trigger{1, 0.85f, 0.1f, 1};       // trigger volumes
inline constexpr eng::Color body{0.3f, 0.75f, 1, 1};          // colliders a RigidBody moves
inline constexpr eng::Color nav_mesh{0.25f, 0.55f, 1, 0.6f};  // the walkable ground
inline constexpr eng::Color path{1, 0.3f, 0.9f, 1};           // an agent's way to its destination
inline constexpr eng::Color selection{1, 1, 1, 1};
}  // namespace view_colors

// Every enabled collider of an active object, in the shape physics gives it.
void draw_colliders(const eng::Engine& engine, eng::DebugLines& lines);
// The mesh's triangle edges, a little above the ground so that the ground does not hide them.
void draw_nav_mesh(const std::vector<eng::NavTriangle>& triangles, eng::DebugLines& lines);
// Each enabled agent's path from where it stands to its destination, and a cross at the destination.
void draw_agent_paths(const eng::Engine& engine, eng::DebugLines& lines);
// A marker and the kind over each target of the off-screen indicator.
void draw_indicator_targets(const eng::Engine& engine, eng::DebugLines& lines, std::vector<WorldLabel>& labels);
// The bounds of the object's looks and the shapes of its colliders.
void outline(const eng::Object& object, eng::DebugLines& lines, eng::Color color);

}  // namespace front
