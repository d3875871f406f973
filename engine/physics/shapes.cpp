/*
 * Turns a collider's fields into a plain snapshot, compares snapshots, and builds a Bullet shape
 * from one. The kind picked first steers the unchecked casts of the reading step and the branches
 * of the build. Snapshots hold the raw field values; repairs happen during the build, where a
 * helper gathers every problem into one log line. Terrain shapes also share ownership of their
 * height data and can later be asked for the normal of a single triangle.
 */
#include "engine/physics/shapes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "engine/physics/bullet_math.h"
#include "engine/value_checks.h"
#include "platform/engine/engine.h"

namespace eng {

// Whatever matches none of the tests counts as a box, and read_shape_config then casts it to
// BoxCollider unchecked, so a new collider type needs its own test here.
ShapeKind shape_kind_of(const Collider& c) {
    if (dynamic_cast<const CharacterBody*>(&c)) return ShapeKind::Character;
    if (dynamic_cast<const SphereCollider*>(&c)) return ShapeKind::Sphere;
    if (dynamic_cast<const CapsuleCollider*>(&c)) return ShapeKind::Capsule;
    if (dynamic_cast<const TerrainCollider*>(&c)) return ShapeKind::Terrain;
    return ShapeKind::Box;
}

ShapeConfig read_shape_config(const Collider& c, ShapeKind kind) {
    return read_shape_config(c, kind, c.object().lossy_scale());
}

// kind must be the collider's real kind, as from shape_kind_of, because the casts below are
// static. Fields that a kind does not use keep their defaults, so they cannot make two snapshots
// differ.
ShapeConfig read_shape_config(const Collider& c, ShapeKind kind, Vec3 lossy_scale) {
    ShapeConfig s;
    s.kind = kind;
    s.trigger = c.is_trigger && kind != ShapeKind::Character;
    s.center = c.center;
    s.scale = lossy_scale;
    switch (kind) {
        case ShapeKind::Box: s.size = static_cast<const BoxCollider&>(c).size; break;
        case ShapeKind::Sphere: s.radius = static_cast<const SphereCollider&>(c).radius; break;
        case ShapeKind::Capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(c);
            s.radius = cap.radius;
            s.height = cap.height;
            s.direction = cap.direction;
            break;
        }
        case ShapeKind::Character: {
            auto& body = static_cast<const CharacterBody&>(c);
            s.radius = body.radius;
            s.height = body.height;
            break;
        }
        case ShapeKind::Terrain:
            s.trigger = false;
            // Without an enabled Terrain the field stays null, which build_shape answers with an
            // empty shape.
            if (const Terrain* t = c.object().get_component<Terrain>(); t && t->enabled()) {
                s.field = t->field();
                s.terrain_size = t->size;
            }
            break;
    }
    return s;
}

namespace {

const char* kind_name(ShapeKind k) {
    switch (k) {
        case ShapeKind::Box: return "BoxCollider";
        case ShapeKind::Sphere: return "SphereCollider";
        case ShapeKind::Capsule: return "CapsuleCollider";
        case ShapeKind::Character: return "CharacterBody";
        case ShapeKind::Terrain: return "TerrainCollider";
    }
    return "collider";
}

// Collects what had to be replaced, for one log line per build.
class Fixer {
public:
    // NaN fails the first test as well. Negative and non-finite values become 0, infinity
    // included; only a finite value that is too large becomes max_world_extent.
    float length(float v, const char* field) {
        if (std::isfinite(v) && v >= 0 && v <= max_world_extent) return v;
        note(std::string(field) + " must be finite and not negative, and at most " + far_text() + "; clamped");
        return std::isfinite(v) && v > 0 ? max_world_extent : 0;
    }
    // The rule of length() applied per component, with one note for the whole vector: (2, -1, 3)
    // becomes (2, 0, 3).
    Vec3 lengths(Vec3 v, const char* field) {
        auto fine = [](float x) { return std::isfinite(x) && x >= 0 && x <= max_world_extent; };
        if (fine(v.x) && fine(v.y) && fine(v.z)) return v;
        note(std::string(field) + " must be finite and not negative, and at most " + far_text() + "; clamped");
        auto fix = [](float x) { return std::isfinite(x) && x > 0 ? std::min(x, max_world_extent) : 0.0f; };
        return {fix(v.x), fix(v.y), fix(v.z)};
    }
    // Negative components pass, since a scale may mirror and a centre may lie on either side. One
    // bad component replaces the whole vector.
    Vec3 vector(Vec3 v, Vec3 fallback, const char* field, const char* fallback_name) {
        auto fine = [](float x) { return std::isfinite(x) && std::fabs(x) <= max_world_extent; };
        if (fine(v.x) && fine(v.y) && fine(v.z)) return v;
        note(std::string(field) + " must be finite and within ±" + far_text() + "; using " + fallback_name);
        return fallback;
    }
    // A size that fits but grew too large through the object's scale.
    float extent(float v) {
        if (v <= max_world_extent) return v;
        note("scaled size over " + far_text() + "; clamped");
        return max_world_extent;
    }
    static std::string far_text() { return std::to_string(static_cast<long>(max_world_extent)); }
    void note(const std::string& problem) {
        if (!problems_.empty()) problems_ += "; ";
        problems_ += problem;
    }
    void report(const Collider& owner, ShapeKind kind) const {
        if (problems_.empty()) return;
        owner.engine().log().warn(std::string("physics: ") + kind_name(kind), owner.object().path(), problems_);
    }

private:
    std::string problems_;
};

// A height field that keeps its heights alive: Bullet reads them where they lie.
class TerrainShape final : public btHeightfieldTerrainShape {
public:
    // The base is built before field_, so f is still valid when its heights are read and is moved
    // from only afterwards. The 1 makes Y the up axis, and false keeps Bullet's unflipped cell
    // diagonal, on which the vertex choice in terrain_face_normal depends.
    explicit TerrainShape(std::shared_ptr<const HeightField> f)
        : btHeightfieldTerrainShape(f->columns, f->rows, f->heights.data(), f->low, f->high, 1, false), field_(std::move(f)) {
        // Each chunk's lowest and highest points, so that a ray skips the chunks it passes above (the
        // shots and sight lines of a level run a little above its ground).
        buildAccelerator();
    }
    const HeightField& field() const { return *field_; }

private:
    std::shared_ptr<const HeightField> field_;
};

// Compares magnitudes, so a mirrored axis counts by its size: -3 and 2 give 3.
float largest(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

}  // namespace

btVector3 terrain_face_normal(const btCollisionShape& shape, int part, int row, const btVector3& normal) {
    const auto* terrain = dynamic_cast<const TerrainShape*>(&shape);
    const int column = part / 2;
    // A cell needs the next column and row too: 5 columns make cells 0 to 3. The test for a
    // negative part is needed because -1 / 2 rounds to column 0.
    if (!terrain || part < 0 || row < 0 || column + 1 >= terrain->field().columns || row + 1 >= terrain->field().rows)
        return normal;
    btVector3 a, b, c;
    // Part 7 is column 3, second triangle. Both triangles share the diagonal from (column + 1,
    // row) to (column, row + 1).
    if (part % 2 == 0) {
        terrain->getVertex(column, row, a);
        terrain->getVertex(column, row + 1, b);
        terrain->getVertex(column + 1, row, c);
    } else {
        terrain->getVertex(column + 1, row, a);
        terrain->getVertex(column, row + 1, b);
        terrain->getVertex(column + 1, row + 1, c);
    }
    btVector3 n = (b - a).cross(c - a);
    // The cross product of a triangle with almost no area has no usable direction, and normalizing
    // it could divide by zero.
    if (n.length2() < 1e-12f) return normal;
    n.normalize();
    return n.y() < 0 ? -n : n;
}

// Sync rebuilds an object when this returns false. Comparing bits lets an unchanged NaN match
// itself, where == would ask for a rebuild on every sync. The field is compared by pointer, so
// heights edited in place under the same pointer do not count as a change.
bool same_config(const ShapeConfig& a, const ShapeConfig& b) {
    return a.kind == b.kind && a.trigger == b.trigger && a.direction == b.direction && same_bits(a.radius, b.radius) &&
           same_bits(a.height, b.height) && same_bits(a.size, b.size) && same_bits(a.center, b.center) &&
           same_bits(a.scale, b.scale) && a.field == b.field && same_bits(a.terrain_size.x, b.terrain_size.x) &&
           same_bits(a.terrain_size.y, b.terrain_size.y);
}

BuiltShape build_shape(const ShapeConfig& c, const Collider& owner, bool log_problems) {
    Fixer fix;
    Vec3 scale = fix.vector(c.scale, Vec3::one(), "object scale", "1");
    Vec3 center = fix.vector(c.center, Vec3::zero(), "center", "0");
    BuiltShape out;
    // The sign of the scale is kept here, unlike for sizes: centre (1, 0, 0) under scale (-2, 1,
    // 1) moves to (-2, 0, 0).
    out.offset = eng::scale(center, scale);
    switch (c.kind) {
        case ShapeKind::Box: {
            Vec3 size = fix.lengths(c.size, "size");
            // Bullet takes half extents: size (2, 1, 4) under scale (-3, 1, 1) gives (3, 0.5, 2).
            Vec3 half = eng::scale(size, {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)}) * 0.5f;
            half = {fix.extent(half.x), fix.extent(half.y), fix.extent(half.z)};
            auto box = std::make_unique<btBoxShape>(to_bt(half));
            // Bullet keeps a collision margin inside the box; thin boxes need a thinner one.
            float thinnest = std::min({half.x, half.y, half.z});
            // A thinnest half extent of 0.1 gives a margin of 0.02; from 0.2 upwards it stays at
            // 0.04.
            box->setMargin(std::min(0.04f, 0.2f * thinnest));
            out.shape = std::move(box);
            break;
        }
        case ShapeKind::Sphere: {
            // A sphere cannot stretch, so the largest axis decides: radius 0.5 under scale (1, -3,
            // 2) becomes 1.5.
            float r = fix.extent(fix.length(c.radius, "radius") * largest(largest(scale.x, scale.y), scale.z));
            out.shape = std::make_unique<btSphereShape>(r);
            break;
        }
        case ShapeKind::Capsule:
        case ShapeKind::Character: {
            int axis = c.kind == ShapeKind::Character ? 1 : c.direction;
            if (axis < 0 || axis > 2) {
                fix.note("direction must be 0, 1 or 2; using 1");
                axis = 1;
            }
            // Height follows the scale along the capsule's axis, radius the larger of the two
            // scales across it.
            float along = axis == 0 ? scale.x : axis == 1 ? scale.y : scale.z;
            float across = axis == 0 ? largest(scale.y, scale.z) : axis == 1 ? largest(scale.x, scale.z)
                                                                             : largest(scale.x, scale.y);
            float r = fix.extent(fix.length(c.radius, "radius") * across);
            float h = fix.extent(fix.length(c.height, "height") * std::fabs(along));
            // height includes the round caps, while Bullet wants only the part between them:
            // radius 0.5 and height 2 leave 1. A height below twice the radius leaves 0, a plain
            // sphere that is taller than asked.
            float cylinder = std::max(0.0f, h - 2 * r);
            if (axis == 0) out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (axis == 1) out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
            else out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            break;
        }
        case ShapeKind::Terrain: {
            if (!c.field) {
                fix.note("no enabled Terrain on its object; it stops nothing");
                // An empty shape rather than none, so callers still get an object to work with.
                out.shape = std::make_unique<btEmptyShape>();
                break;
            }
            const HeightField& f = *c.field;
            const Vec3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
            auto shape = std::make_unique<TerrainShape>(c.field);
            // Bullet spaces the samples one unit apart, so the width is divided by the gaps
            // between them, not the samples: 100 units over 101 columns gives 1 per cell. Heights
            // take only the object's vertical scale.
            shape->setLocalScaling(btVector3(fix.extent(c.terrain_size.x * s.x) / static_cast<float>(f.columns - 1), s.y,
                                             fix.extent(c.terrain_size.y * s.z) / static_cast<float>(f.rows - 1)));
            // Bullet centres the field between its lowest and highest point.
            out.offset += Vec3{0, (f.low + f.high) * 0.5f * s.y, 0};
            out.shape = std::move(shape);
            break;
        }
    }
    // Reported last, once every branch has added its notes.
    if (log_problems) fix.report(owner, c.kind);
    return out;
}

}  // namespace eng
