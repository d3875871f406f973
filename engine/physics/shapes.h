#pragma once
// The fields of a collider that decide its Bullet shape, and the shape built from them. Bad values
// (negative or non-finite sizes, sizes beyond max_world_extent, an unknown capsule axis) are replaced
// by usable ones and logged.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>

#include "platform/engine/math.h"
#include "platform/engine/physics.h"
#include "platform/engine/terrain.h"

namespace eng {

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule, Character, Terrain };

struct ShapeConfig {
    ShapeKind kind = ShapeKind::Box;
    bool trigger = false;
    int direction = 1;
    float radius = 0;
    float height = 0;
    Vec3 size;
    Vec3 center;
    Vec3 scale;
    std::shared_ptr<const HeightField> field;  // a terrain's, nullptr without an enabled Terrain
    Vec2 terrain_size;
};

ShapeKind shape_kind_of(const Collider& c);
ShapeConfig read_shape_config(const Collider& c, ShapeKind kind);
// The same, with the object's lossy scale already known.
ShapeConfig read_shape_config(const Collider& c, ShapeKind kind, Vec3 lossy_scale);
// Bit for bit (see same_bits()).
bool same_config(const ShapeConfig& a, const ShapeConfig& b);

struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    Vec3 offset;  // shape centre from the object's origin, scaled, along the object's axes
};
// The upward unit normal (in the shape's frame) of a height field's triangle as Bullet names it in its
// callbacks: part 2 * column + 0 or 1 (the cell's first or second triangle), index its row; normal
// itself when the shape is not a terrain or there is no such triangle.
btVector3 terrain_face_normal(const btCollisionShape& shape, int part, int row, const btVector3& normal);

// log_problems is false when the same fields were already built (and reported) before.
BuiltShape build_shape(const ShapeConfig& config, const Collider& owner, bool log_problems);

}  // namespace eng
